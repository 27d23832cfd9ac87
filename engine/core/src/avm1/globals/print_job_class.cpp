// PrintJob: printing pages of the movie. This player has no printer to offer, so start() answers
// false, as the reference player does when the user cancels the print dialog; addPage() and send()
// then have no job to work on.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

namespace mv::engine::avm1 {

void install_print_job_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "PrintJob", prototype, [](NativeCall&) { return Value(); });
    define_method(vm, *prototype, "start", [](NativeCall&) { return Value(false); });
    define_method(vm, *prototype, "addPage", [](NativeCall&) { return Value(false); });
    define_method(vm, *prototype, "send", [](NativeCall&) { return Value(); });
}

} // namespace mv::engine::avm1
