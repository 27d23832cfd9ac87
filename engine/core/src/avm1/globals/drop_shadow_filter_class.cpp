// flash.filters.DropShadowFilter(distance, angle, color, alpha, blurX, blurY, strength, quality, inner,
// knockout, hideObject).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_drop_shadow_filter_class(Vm& vm) {
    using F = swf::DropShadowFilter;
    auto style = style_member<F>;
    define_filter_class(
        vm, "DropShadowFilter", F{},
        {style("distance"), style("angle"),
         filter_number<F>("color", [](const F& f) { return rgb_of(f.color); }, [](F& f, double v) { set_rgb(f.color, v); }),
         filter_number<F>("alpha", [](const F& f) { return f.color.a / 255.0; },
                          [](F& f, double v) { f.color.a = alpha_byte(v); }),
         style("blurX"), style("blurY"), style("strength"), style("quality"), style("inner"), style("knockout"),
         filter_flag<F>("hideObject", [](const F& f) { return !f.style.composite_source; },
                        [](F& f, bool v) { f.style.composite_source = !v; })});
}

} // namespace mv::engine::avm1
