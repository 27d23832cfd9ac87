// flash.filters.GradientBevelFilter, as filter_members.h describes the gradient filters.
#include "avm1/globals/filter_members.h"
#include "avm1/globals/globals.h"

namespace mv::engine::avm1 {

void install_gradient_bevel_filter_class(Vm& vm) {
    define_gradient_filter_class<swf::GradientBevelFilter>(vm, "GradientBevelFilter");
}

} // namespace mv::engine::avm1
