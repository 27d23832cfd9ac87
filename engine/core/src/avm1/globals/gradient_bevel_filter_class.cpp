// flash.filters.GradientBevelFilter(distance, angle, colors, alphas, ratios, blurX, blurY, strength,
// quality, type, knockout).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_gradient_bevel_filter_class(Vm& vm) {
    using F = swf::GradientBevelFilter;
    auto style = style_member<F>;
    std::vector<FilterMember> colors = gradient_members<F>();
    F initial;
    initial.style.inner = true;
    define_filter_class(vm, "GradientBevelFilter", initial,
                        {style("distance"), style("angle"), colors[0], colors[1], colors[2], style("blurX"),
                         style("blurY"), style("strength"), style("quality"), bevel_type_member<F>(),
                         style("knockout")});
}

} // namespace mv::engine::avm1
