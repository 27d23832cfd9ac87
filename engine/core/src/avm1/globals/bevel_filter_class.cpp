// flash.filters.BevelFilter(distance, angle, highlightColor, highlightAlpha, shadowColor, shadowAlpha,
// blurX, blurY, strength, quality, type, knockout).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_bevel_filter_class(Vm& vm) {
    using F = swf::BevelFilter;
    auto style = style_member<F>;
    F initial;
    initial.style.inner = true;
    define_filter_class(
        vm, "BevelFilter", initial,
        {style("distance"), style("angle"),
         filter_number<F>("highlightColor", [](const F& f) { return rgb_of(f.highlight); },
                          [](F& f, double v) { set_rgb(f.highlight, v); }),
         filter_number<F>("highlightAlpha", [](const F& f) { return f.highlight.a / 255.0; },
                          [](F& f, double v) { f.highlight.a = alpha_byte(v); }),
         filter_number<F>("shadowColor", [](const F& f) { return rgb_of(f.shadow); },
                          [](F& f, double v) { set_rgb(f.shadow, v); }),
         filter_number<F>("shadowAlpha", [](const F& f) { return f.shadow.a / 255.0; },
                          [](F& f, double v) { f.shadow.a = alpha_byte(v); }),
         style("blurX"), style("blurY"), style("strength"), style("quality"), bevel_type_member<F>(),
         style("knockout")});
}

} // namespace mv::engine::avm1
