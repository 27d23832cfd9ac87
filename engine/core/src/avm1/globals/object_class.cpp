// Object: the constructor, Object.prototype's methods (hasOwnProperty, addProperty, watch, ...) and
// Object.registerClass.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

namespace mv::engine::avm1 {
namespace {

Value object_to_string(NativeCall& call) {
    Object* self = call.this_object();
    if (self && self->as_function()) return Value("[type Function]");
    return Value("[object Object]");
}

Value object_value_of(NativeCall& call) {
    return call.this_value;
}

Value has_own_property(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || call.args.empty()) return Value(false);
    std::string name = call.vm.to_string(call.arg(0), call.swf_version);
    return Value(!name.empty() && self->find_own(name, call.swf_version) != nullptr);
}

Value is_property_enumerable(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value(false);
    const Property* property =
        self->find_own(call.vm.to_string(call.arg(0), call.swf_version), call.swf_version);
    return Value(property != nullptr && !property->has(dont_enum));
}

Value is_prototype_of(NativeCall& call) {
    Object* self = call.this_object();
    Object* other = call.arg(0).object_or_null();
    if (!self || !other) return Value(false);
    int steps = 0;
    for (Object* link = other->prototype(); link && steps < 256; link = link->prototype(), ++steps) {
        if (link == self) return Value(true);
    }
    return Value(false);
}

// addProperty(name, getter, setter): a member read and written through functions. The setter may be
// null (the member ignores writes); anything else that is not a function refuses.
Value add_property(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || call.args.size() < 3) return Value(false);
    std::string name = call.vm.to_string(call.arg(0), call.swf_version);
    Object* getter = call.arg(1).object_or_null();
    Object* setter = call.arg(2).object_or_null();
    if (name.empty() || !getter || !getter->as_function()) return Value(false);
    if (setter && !setter->as_function()) return Value(false);
    if (!setter && !call.arg(2).is_null()) return Value(false);
    // A stored member turned into an accessor keeps its value underneath: Array's methods, which read
    // elements as stored, still see it.
    std::uint32_t flags = 0;
    Value stored;
    if (const Property* existing = self->find_own(name, call.swf_version)) {
        flags = existing->flags;
        stored = existing->value;
    }
    self->define_accessor(name, getter, setter, flags).value = std::move(stored);
    return Value(true);
}

Value watch(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || call.args.size() < 2) return Value(false);
    Object* callback = call.arg(1).object_or_null();
    if (!callback || !callback->as_function()) return Value(false);
    self->add_watch(call.vm.to_string(call.arg(0), call.swf_version), callback, call.arg(2),
                    call.swf_version);
    return Value(true);
}

Value unwatch(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || call.args.empty()) return Value(false);
    return Value(self->remove_watch(call.vm.to_string(call.arg(0), call.swf_version), call.swf_version));
}

Value register_class(NativeCall& call) {
    if (call.args.size() < 2) return Value(false);
    std::string name = call.vm.to_string(call.arg(0), call.swf_version);
    Object* constructor = call.arg(1).object_or_null();
    if (call.arg(1).is_null())
        constructor = nullptr;
    else if (!constructor || !constructor->as_function())
        return Value(false);
    call.vm.register_class(name, constructor);
    return Value(true);
}

// Object(value): the value as an object; `new Object()` and Object() without a value: a new object.
Value object_constructor(NativeCall& call) {
    if (!call.args.empty() && !call.arg(0).is_nullish()) return Value(call.vm.to_object(call.arg(0)));
    if (call.constructing) return call.this_value;
    return Value(call.vm.new_object());
}

} // namespace

void install_object_class(Vm& vm) {
    Object& prototype = *vm.prototypes().object;
    NativeTable& natives = vm.natives();
    auto method = [&](std::string_view name, int index, NativeCallable function, std::uint32_t flags) {
        natives.add(101, index, function);
        define_method(vm, prototype, name, std::move(function), flags);
    };
    method("watch", 0, watch, builtin_flags | version6);
    method("unwatch", 1, unwatch, builtin_flags | version6);
    method("addProperty", 2, add_property, builtin_flags | version6);
    method("valueOf", 3, object_value_of, builtin_flags);
    method("toString", 4, object_to_string, builtin_flags);
    method("hasOwnProperty", 5, has_own_property, builtin_flags | version6);
    method("isPrototypeOf", 6, is_prototype_of, builtin_flags | version6);
    method("isPropertyEnumerable", 7, is_property_enumerable, builtin_flags | version6);
    define_method(vm, prototype, "toLocaleString", object_to_string);

    NativeFunction* constructor = define_class(vm, "Object", &prototype, object_constructor);
    natives.add(101, 8, register_class);
    define_method(vm, *constructor, "registerClass", register_class, builtin_flags | version6);
}

} // namespace mv::engine::avm1
