// flash.filters.GlowFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout).
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_glow_filter_class(Vm& vm) {
    using F = swf::GlowFilter;
    auto style = style_member<F>;
    std::vector<FilterMember> color = color_members<F>("color", "alpha", &F::color);
    F initial;
    initial.style.blur_x = initial.style.blur_y = 6;
    initial.style.strength = 2;
    initial.style.distance = 0;
    define_filter_class(vm, "GlowFilter", initial,
                        {color[0], color[1], style("blurX"), style("blurY"), style("strength"),
                         style("quality"), style("inner"), style("knockout")});
}

} // namespace mv::engine::avm1
