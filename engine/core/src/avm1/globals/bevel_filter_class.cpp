// flash.filters.BevelFilter(distance, angle, highlightColor, highlightAlpha, shadowColor, shadowAlpha,
// blurX, blurY, strength, quality, type, knockout).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_bevel_filter_class(Vm& vm) {
    using F = swf::BevelFilter;
    auto style = style_member<F>;
    std::vector<FilterMember> lit = color_members<F>("highlightColor", "highlightAlpha", &F::highlight);
    std::vector<FilterMember> dark = color_members<F>("shadowColor", "shadowAlpha", &F::shadow);
    F initial;
    initial.style.inner = true;
    define_filter_class(vm, "BevelFilter", initial,
                        {style("distance"), style("angle"), lit[0], lit[1], dark[0], dark[1], style("blurX"),
                         style("blurY"), style("strength"), style("quality"), bevel_type_member<F>(),
                         style("knockout")});
}

} // namespace mv::engine::avm1
