// Function: Function.prototype.call and apply.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::avm1 {
namespace {

// Arrays longer than this are not spread into arguments.
constexpr double max_spread = 65536;

// A null or undefined `this` becomes the global object, as in the reference player.
Value this_for(Vm& vm, const Value& value) {
    return value.is_nullish() ? Value(&vm.global()) : value;
}

Value function_call(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || !self->as_function()) return Value();
    std::span<const Value> rest = call.args.empty() ? call.args : call.args.subspan(1);
    return call.vm.call(self, this_for(call.vm, call.arg(0)), rest);
}

Value function_apply(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || !self->as_function()) return Value();
    std::vector<Value> args;
    if (Object* list = call.arg(1).object_or_null()) {
        double length =
            call.vm.to_number(call.vm.get_member(list, "length", call.swf_version), call.swf_version);
        if (!std::isnan(length) && length > 0) {
            auto count = static_cast<std::size_t>(std::min(length, max_spread));
            for (std::size_t i = 0; i < count; ++i)
                args.push_back(call.vm.get_member(list, std::to_string(i), call.swf_version));
        }
    }
    return call.vm.call(self, this_for(call.vm, call.arg(0)), args);
}

// Function() makes nothing useful in the reference player: it hands back its first argument, and
// without one a new plain object (`new Function()` the object under construction).
Value function_constructor(NativeCall& call) {
    if (!call.args.empty()) return call.arg(0);
    return call.constructing ? call.this_value : Value(call.vm.new_object());
}

} // namespace

void install_function_class(Vm& vm) {
    Object& prototype = *vm.prototypes().function;
    define_method(vm, prototype, "call", function_call, builtin_flags | version6);
    define_method(vm, prototype, "apply", function_apply, builtin_flags | version6);
    NativeFunction* function = define_class(vm, "Function", &prototype, function_constructor);
    // Object came before Function (define_class gives the classes after it theirs).
    if (Object* object = vm.get_member(Value(&vm.global()), "Object").object_or_null())
        object->define("constructor", Value(function), dont_enum);
}

} // namespace mv::engine::avm1
