// flash.filters.DropShadowFilter(distance, angle, color, alpha, blurX, blurY, strength, quality, inner,
// knockout, hideObject).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_drop_shadow_filter_class(Vm& vm) {
    using F = swf::DropShadowFilter;
    auto style = style_member<F>;
    std::vector<FilterMember> color = color_members<F>("color", "alpha", &F::color);
    define_filter_class(vm, "DropShadowFilter", F{},
                        {style("distance"), style("angle"), color[0], color[1], style("blurX"),
                         style("blurY"), style("strength"), style("quality"), style("inner"),
                         style("knockout"),
                         filter_flag<F>(
                             "hideObject", [](const F& f) { return !f.style.composite_source; },
                             [](F& f, bool v) { f.style.composite_source = !v; })});
}

} // namespace mv::engine::avm1
