// flash.filters.GradientGlowFilter, as filter_members.h describes the gradient filters.
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_gradient_glow_filter_class(Vm& vm) {
    define_gradient_filter_class<swf::GradientGlowFilter>(vm, "GradientGlowFilter");
}

} // namespace mv::engine::avm1
