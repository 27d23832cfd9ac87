// flash.filters.BlurFilter(blurX, blurY, quality).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_blur_filter_class(Vm& vm) {
    using F = swf::BlurFilter;
    define_filter_class(
        vm, "BlurFilter", F{4, 4, 1},
        {filter_number<F>(
             "blurX", [](const F& f) { return f.blur_x; }, [](F& f, double v) { f.blur_x = blur_size(v); }),
         filter_number<F>(
             "blurY", [](const F& f) { return f.blur_y; }, [](F& f, double v) { f.blur_y = blur_size(v); }),
         filter_number<F>(
             "quality", [](const F& f) { return f.passes; },
             [](F& f, double v) { f.passes = quality_of(v); })});
}

} // namespace mv::engine::avm1
