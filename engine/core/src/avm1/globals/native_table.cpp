#include "avm1/globals/native_table.h"

#include "avm1/vm.h"

namespace mv::engine::avm1 {

NativeFunction* define_method(Vm& vm, Object& object, std::string_view name, NativeCallable call,
                              std::uint32_t flags) {
    NativeFunction* function = vm.new_function(name, std::move(call));
    object.define(name, function, flags);
    return function;
}

NativeFunction* define_class(Vm& vm, std::string_view name, Object* prototype, NativeCallable call,
                             std::uint32_t flags) {
    NativeFunction* constructor = vm.new_function(name, std::move(call));
    constructor->define("prototype", prototype, dont_enum | dont_delete);
    prototype->define("constructor", constructor, dont_enum);
    // A built-in class's constructor was made by Function (which itself is one).
    if (Property* function = vm.prototypes().function->find_own("constructor", 7))
        constructor->define("constructor", function->value, dont_enum);
    vm.global().define(name, constructor, flags);
    return constructor;
}

} // namespace mv::engine::avm1
