// Calling and constructing, function definitions, `super`, and the class actions (InstanceOf,
// Extends, ImplementsOp, TypeOf).
#include "avm1/interpreter.h"

#include "avm1/clip_interface.h"
#include "avm1/function.h"
#include "avm1/scope.h"
#include "avm1/super_object.h"
#include "avm1/vm.h"
#include "mv/swf/action_codes.h"

#include <algorithm>

namespace mv::engine::avm1 {
namespace {

// Caps the prototype walks in holder_of(), super_of() and instance_of(), so a chain that a script
// has bent into a loop still ends.
constexpr int max_chain_length = 256;

// Keeps the call depth for the duration of one call.
class CallDepth {
  public:
    // The limit is checked before the increment. With a limit of 3, three nested calls run and the
    // fourth throws with the depth still at 3. A constructor that throws never gets its destructor
    // run, so the count stays balanced on that path too.
    CallDepth(int& depth, int limit) : m_depth(depth) {
        if (m_depth >= limit)
            throw RunAborted{
                std::to_string(limit) +
                " levels of nested calls were exceeded (probably an endless recursion); the script "
                "was stopped."};
        ++m_depth;
    }
    ~CallDepth() { --m_depth; }
    // A copy would lower the shared counter a second time when it is destroyed.
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

  private:
    int& m_depth;
};

// The object on `object`'s prototype chain that holds `name` itself.
Object* holder_of(Object* object, std::string_view name, int version) {
    // Nearest object first. A property the version may not see doesn't stop the walk: the search
    // goes on to the next prototype, and null means no visible holder was found.
    for (int step = 0; object && step < max_chain_length; ++step, object = object->prototype()) {
        if (const Property* property = object->find_own(name, version);
            property && property->visible_to(version))
            return object;
    }
    return nullptr;
}

} // namespace

Value Interpreter::call(Object* function, const Value& this_value, std::span<const Value> args,
                        int caller_version, Object* home, bool constructing) {
    // Calling `super` itself (super(), also as a named function call) runs the superclass's
    // constructor on the same object.
    if (auto* super_object = dynamic_cast<SuperObject*>(function))
        return call(super_object->constructor(m_vm, caller_version), Value(super_object->this_object()), args,
                    caller_version, super_object->above(), true);
    // Calling something that is no function is not an error here: the result is undefined. This
    // also catches a `super` whose constructor came back null.
    if (!function || !function->as_function()) return Value();
    // call_script() counts its own depth, so the guard below is only for natives; taking it before
    // this branch would count each script call twice.
    if (auto* script = dynamic_cast<ScriptFunction*>(function))
        return call_script(*script, this_value, args, home, constructing);
    auto* native = dynamic_cast<NativeFunction*>(function);
    if (!native) return Value();
    CallDepth depth(m_call_depth, m_vm.limits().max_call_depth);
    // A native has no frame of its own, so it gets the `super` of the innermost script frame, or
    // null when no frame is running.
    Object* super_object = m_frames.empty() ? nullptr : super_of(*m_frames.back());
    NativeCall call{m_vm, this_value, args, caller_version, function, constructing, super_object};
    return native->invoke(call);
}

Value Interpreter::construct(Object* constructor, std::span<const Value> args, int caller_version) {
    if (!constructor || !constructor->as_function()) return Value();
    // Read before the object exists, because the new object's prototype link is made from it. A
    // `prototype` that is not an object gives a null link.
    Value prototype = m_vm.get_member(constructor, "prototype", caller_version);
    // A built-in constructor makes its own object; a script class extending one gets one of its kind.
    Object* object = dynamic_cast<NativeFunction*>(constructor)
                         ? m_vm.heap().make<Object>(prototype.object_or_null())
                         : m_vm.new_instance(prototype.object_or_null());
    // SWF 6 and later remember the constructor for `super`; before SWF 7 it is also `constructor`
    // (from SWF 7 on that comes from the prototype).
    if (caller_version >= 6) object->define("__constructor__", constructor, dont_enum);
    if (caller_version < 7) object->define("constructor", constructor, dont_enum);
    if (auto* native = dynamic_cast<NativeFunction*>(constructor)) {
        CallDepth depth(m_call_depth, m_vm.limits().max_call_depth);
        NativeCall call{m_vm, Value(object), args, caller_version, constructor, true, nullptr};
        call.fresh_this = true;
        Value result = native->invoke(call);
        // A failed native construction makes `new` yield undefined, even though an object was
        // already allocated.
        if (call.construction_failed) return Value();
        // A native may hand back a different object in place of the fresh one; a primitive result
        // is ignored.
        return result.is_object() ? result : Value(object);
    }
    // What a script constructor returns is dropped, so `new` gives the object made above. The
    // prototype goes along as `home`, which is where super_of() starts counting from.
    if (auto* script = dynamic_cast<ScriptFunction*>(constructor))
        call_script(*script, Value(object), args, prototype.object_or_null(), true);
    return Value(object);
}

Value Interpreter::call_script(ScriptFunction& function, const Value& this_value, std::span<const Value> args,
                               Object* home, bool constructing) {
    CallDepth depth(m_call_depth, m_vm.limits().max_call_depth);
    const ScriptFunction::Definition& definition = function.definition();
    Heap& heap = m_vm.heap();

    Activation frame;
    frame.code = definition.body;
    frame.pc = definition.body.begin;
    frame.version = definition.body.swf_version;
    // The constant pool is the one in force when the function was defined, not the caller's, since
    // the body's indexes refer to that pool.
    frame.constants = definition.constants;
    frame.locals = heap.make<Object>(nullptr);
    // From SWF 6 on a function acts on the timeline it was defined on and sees the scopes around its
    // definition; SWF 5 functions have no closures: they act on their caller's timeline and see it.
    // A SWF 5 movie loaded by a later one plays by the later rules: its functions close too.
    const bool closes = frame.version >= 6 || m_vm.swf_version() >= 6;
    frame.target = closes && function.defining_clip() ? function.defining_clip() : current_target();
    // Reached when there was no current target to fall back on; the defining clip is then used
    // even for a function that does not close. It may still be null, which the code below allows
    // for.
    if (!frame.target) frame.target = function.defining_clip();
    Scope* outer = function.scope();
    // Without closures the chain is rebuilt for each call as global, then the target, then the
    // locals, in place of the scopes around the definition.
    if (!closes && frame.target)
        outer = heap.make<Scope>(Scope::Kind::target, frame.target,
                                 heap.make<Scope>(Scope::Kind::global, &m_vm.global(), nullptr));
    frame.scope = heap.make<Scope>(Scope::Kind::activation, frame.locals, outer);
    // setTarget with an empty path returns to this timeline, and live() falls back on it when
    // another clip has left the stage.
    frame.original_target = frame.target;
    frame.this_value = this_value;
    frame.callee = &function;
    frame.home = home;
    frame.constructing = constructing;

    using namespace swf;
    // Version 1 functions carry no flags. Zero means `arguments` is always made, nothing is
    // preloaded, `this` is found by name, and there are four registers.
    const std::uint16_t flags = definition.version2 ? definition.flags : 0;
    frame.registers.resize(definition.version2 ? std::max<std::size_t>(definition.register_count, 1) : 4);

    Object* arguments = nullptr;
    if (!(flags & suppress_arguments)) {
        arguments = m_vm.new_array(args);
        arguments->define("callee", &function, dont_enum);
        // This call's frame is not on m_frames yet, so back() is still the caller's. Timeline code
        // has no callee and shows up as null.
        Value caller =
            m_frames.empty() || !m_frames.back()->callee ? Value::null() : Value(m_frames.back()->callee);
        arguments->define("caller", caller, dont_enum);
    }
    // Preloads fill registers from 1 up in the fixed order below, and a flag that is off takes no
    // slot. With only preload_this and preload_super set, `this` lands in register 1 and `super`
    // in register 2. Reordering these lines would give the body the wrong values.
    std::size_t next_register = 1;
    auto preload = [&](Value value) {
        // A value past the last register is dropped, but the counter still moves on.
        if (next_register < frame.registers.size()) frame.registers[next_register] = std::move(value);
        ++next_register;
    };
    if (flags & preload_this) preload(this_value);
    // When `arguments` is both suppressed and preloaded it still takes its register, holding
    // undefined, so the later preloads keep their places.
    if (flags & preload_arguments) preload(arguments ? Value(arguments) : Value());
    // super_of() reads this_value and home from the frame, so both must be set before this point.
    if (flags & preload_super) preload(Value(super_of(frame)));
    ClipInterface* target_clip = frame.target ? frame.target->as_clip() : nullptr;
    if (flags & preload_root) preload(Value(target_clip ? target_clip->root() : frame.target));
    if (flags & preload_parent) preload(object_or_undefined(target_clip ? target_clip->parent() : nullptr));
    if (flags & preload_global) preload(Value(&m_vm.global()));
    if (arguments && !(flags & preload_arguments)) frame.locals->define("arguments", arguments);
    // With this off, get_variable() answers the name `this` with the current target instead of
    // this_value.
    if (flags & (preload_this | suppress_this)) frame.this_by_name = false;

    // Parameters come after the preloads, so one assigned to the same register wins, as does one
    // named `arguments` over the local above. With two parameters and one argument the second
    // becomes undefined; surplus arguments are reachable only through `arguments`.
    for (std::size_t i = 0; i < definition.parameters.size(); ++i) {
        const Parameter& parameter = definition.parameters[i];
        Value value = i < args.size() ? args[i] : Value();
        // Register index 0 means the parameter is a named local. An index beyond the register file
        // drops the value.
        if (definition.version2 && parameter.register_index != 0) {
            if (parameter.register_index < frame.registers.size())
                frame.registers[parameter.register_index] = std::move(value);
        } else {
            frame.locals->define(parameter.name, std::move(value), 0, frame.version);
        }
    }

    execute(frame);
    return frame.result ? *frame.result : Value();
}

void Interpreter::define_function(Activation& frame, std::span<const std::uint8_t> body,
                                  std::size_t body_start, bool version2, std::size_t& next) {
    std::size_t at = 0;
    // Reads past the end of the body give 0, so a truncated definition yields empty fields instead
    // of reading outside the span.
    auto u8 = [&]() -> std::uint8_t { return at < body.size() ? body[at++] : 0; };
    auto u16 = [&]() -> std::uint16_t {
        // The low byte is read in a statement of its own to fix the order of the two reads: bytes
        // 0x34 0x12 give 0x1234.
        std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | (u8() << 8));
    };
    auto string = [&]() {
        std::size_t end = at;
        while (end < body.size() && body[end] != 0)
            ++end;
        std::string text(reinterpret_cast<const char*>(body.data()) + at, end - at);
        // Steps over the terminator. An unterminated string takes the rest of the body, and the
        // clamp keeps the position within it.
        at = std::min(end + 1, body.size());
        return text;
    };

    ScriptFunction::Definition definition;
    definition.name = string();
    std::uint16_t count = u16();
    definition.version2 = version2;
    if (version2) {
        definition.register_count = u8();
        // Stored as two bytes, the first holding the preload/suppress bits from bit 0 up.
        std::uint16_t high = u8();
        definition.flags = static_cast<std::uint16_t>((high << 8) | u8());
    }
    // The second condition ends the loop once the body is used up, however large the stored count
    // is.
    for (std::uint16_t i = 0; i < count && at < body.size(); ++i) {
        Parameter parameter;
        if (version2) parameter.register_index = u8();
        parameter.name = string();
        definition.parameters.push_back(std::move(parameter));
    }
    std::size_t code_size = u16();
    // The function's code lies in the enclosing block, right at body_start. With body_start 120
    // and size 50 it covers 120 to 170, or ends at 150 if the block does.
    std::size_t code_end = std::min(body_start + code_size, frame.code.end);
    definition.body = ActionBlock{frame.code.bytes, body_start, code_end, frame.version};
    definition.constants = frame.constants;
    // The defining code continues after the function's body, so the body runs only when called.
    next = code_end;

    Heap& heap = m_vm.heap();
    // The current scope and target are captured here for later calls. The definition is moved
    // away, which is why the name is read back from the function below.
    auto* function = heap.make<ScriptFunction>(m_vm.prototypes().function, std::move(definition), frame.scope,
                                               frame.target);
    Object* prototype = m_vm.new_object();
    prototype->define("constructor", function, dont_enum);
    function->define("prototype", prototype, dont_enum | dont_delete);

    const std::string& name = function->definition().name;
    // An anonymous function is left on the stack as an expression value; a named one is bound as a
    // local and pushes nothing.
    if (name.empty())
        push(frame, Value(function));
    else
        define_local(frame, name, Value(function));
}

Object* Interpreter::super_of(Activation& frame) {
    // Made once per frame, so repeated uses of `super` in one call share the same object.
    if (frame.super_object) return frame.super_object;
    Object* this_object = frame.this_value.object_or_null();
    if (!this_object) return nullptr;
    int depth = 0;
    // Counts the links from this object's prototype to the one the method was found on. For an
    // object of C, where C extends B extends A, a method found on B's prototype gives depth 1. If
    // home is not on the chain, the depth falls back to 0.
    if (frame.home) {
        Object* link = this_object->prototype();
        while (link && link != frame.home && depth < max_chain_length) {
            link = link->prototype();
            ++depth;
        }
        if (link != frame.home) depth = 0;
    }
    frame.super_object = m_vm.heap().make<SuperObject>(this_object, depth);
    return frame.super_object;
}

Value Interpreter::call_named_function(Activation& frame, std::string_view name,
                                       std::span<const Value> args) {
    Value function = get_variable(frame, name);
    // The function runs with the current target as `this` and no home. An unknown name gives a
    // null function, and so undefined.
    return call(function.object_or_null(), Value(frame.target), args, frame.version);
}

Value Interpreter::call_method(Activation& frame, const Value& object, const Value& name,
                               std::span<const Value> args) {
    const int version = frame.version;
    std::string method_name = name.is_undefined() ? std::string() : m_vm.to_string(name, version);
    auto* super_object = dynamic_cast<SuperObject*>(object.object_or_null());
    if (method_name.empty()) {
        // The object itself is called (super() runs the superclass's constructor).
        return call(object.object_or_null(), Value(), args, version);
    }
    if (super_object) {
        // The lookup starts above the current level while `this` stays the original object.
        // Passing the holder as home lets a `super` inside the found method go on from there;
        // without it, each level would start again at the bottom and could call itself forever.
        Object* start = super_object->above();
        Object* holder = holder_of(start, method_name, version);
        Value method = m_vm.get_member(start, method_name, version);
        return call(method.object_or_null(), Value(super_object->this_object()), args, version, holder);
    }
    Object* receiver = object.is_object() ? referent(object.as_object()) : m_vm.to_object(object);
    if (!receiver) return Value();
    Value method = m_vm.get_member(Value(receiver), method_name, version);
    Object* callee = method.object_or_null();
    // Checked before the holder is searched for, so a missing or uncallable member simply gives
    // undefined.
    if (!callee || !callee->as_function()) return Value();
    Object* holder = holder_of(receiver, method_name, version);
    // Script methods see the boxed primitive as `this`; natives see the primitive.
    Value this_value = object.is_object() ? Value(receiver) : object;
    if (!object.is_object() && dynamic_cast<ScriptFunction*>(callee)) this_value = Value(receiver);
    return call(callee, this_value, args, version, holder);
}

Object* Interpreter::boxed_by_global_class(const Value& value, int version) {
    // What instanceof and casts make of a primitive: an object of whatever the global String, Number
    // or Boolean is now (a script may have replaced it), made by its constructor.
    if (value.is_object()) return value.as_object();
    const char* name = value.is_string()    ? "String"
                       : value.is_number()  ? "Number"
                       : value.is_boolean() ? "Boolean"
                                            : nullptr;
    // Undefined and null have no class to box them.
    if (!name) return nullptr;
    Value constructor = m_vm.get_member(Value(&m_vm.global()), name, version);
    // This runs the constructor, possibly a script's, so instance_of() and cast() can have side
    // effects and can throw.
    return construct(constructor.object_or_null(), std::span<const Value>(&value, 1), version)
        .object_or_null();
}

Object* Interpreter::class_prototype(Object* constructor, int version) {
    // The constructor's own `prototype` member as stored: no getter runs, no version hides it, and a
    // primitive there is boxed (and then matches nothing). A clip that left the stage has none; no
    // clip is a prototype.
    if (ClipInterface* clip = constructor->as_clip(); clip && !clip->on_stage()) return nullptr;
    const Property* property = constructor->find_own("prototype", version);
    if (!property) return nullptr;
    Object* prototype = boxed_by_global_class(property->value, version);
    return prototype && !prototype->as_clip() ? prototype : nullptr;
}

bool Interpreter::instance_of(const Value& value, const Value& constructor_value, int version) {
    Object* object = value.object_or_null();
    if (!object) return false;
    Object* constructor = boxed_by_global_class(constructor_value, version);
    Object* prototype = constructor ? class_prototype(constructor, version) : nullptr;
    ClipInterface* clip = object->as_clip();
    if (!prototype || (clip && !clip->on_stage())) return false;
    // The walk starts at the object's prototype, so an object is never an instance merely by being
    // the `prototype` itself.
    Object* link = object->prototype();
    for (int step = 0; link && step < max_chain_length; ++step, link = link->prototype()) {
        if (link == prototype) return true;
        // Interfaces the class (or its ancestors) implements count too.
        std::vector<Object*> pending(link->interfaces().begin(), link->interfaces().end());
        // The list grows as parent interfaces are found: if a class implements I, and I's
        // prototype lists J, it goes from [I] to [I, J]. Indexing is needed because an insert may
        // move the elements, and the 1024 cap ends interfaces that refer to each other.
        for (std::size_t i = 0; i < pending.size() && i < 1024; ++i) {
            if (pending[i] == constructor) return true;
            Object* interface_prototype = class_prototype(pending[i], version);
            if (interface_prototype == prototype) return true;
            if (interface_prototype)
                pending.insert(pending.end(), interface_prototype->interfaces().begin(),
                               interface_prototype->interfaces().end());
        }
    }
    return false;
}

Value Interpreter::cast(const Value& value, const Value& constructor, int version) {
    // A primitive is boxed (for what the constructor of its class does) and never passes.
    if (!value.is_object()) {
        boxed_by_global_class(value, version);
        return Value::null();
    }
    return instance_of(value, constructor, version) ? value : Value::null();
}

void Interpreter::extend(Activation& frame, Object* subclass, Object* superclass) {
    if (!subclass || !superclass) return;
    Value super_prototype = m_vm.get_member(superclass, "prototype", frame.version);
    // The subclass gets a new prototype object, so members or interfaces put on the old one no
    // longer count. Extending therefore has to come before methods are added and before
    // implement().
    Object* prototype = m_vm.heap().make<Object>(super_prototype.object_or_null());
    prototype->define("__constructor__", superclass, dont_enum);
    subclass->define("prototype", prototype, dont_enum | dont_delete, frame.version);
}

void Interpreter::implement(Activation& frame, Object* constructor, std::span<const Value> interfaces) {
    if (!constructor) return;
    Object* prototype = m_vm.get_member(constructor, "prototype", frame.version).object_or_null();
    if (!prototype) return;
    std::vector<Object*> list;
    for (const Value& value : interfaces) {
        // Entries that are not objects are skipped.
        if (Object* interface = value.object_or_null()) list.push_back(interface);
    }
    // The list is kept on the prototype, not the constructor, because instance_of() reads it from
    // each link of an object's chain.
    prototype->set_interfaces(std::move(list));
}

std::string Interpreter::type_of(const Value& value) {
    switch (value.type()) {
    case Value::Type::undefined:
        return "undefined";
    case Value::Type::null:
        return "null";
    case Value::Type::boolean:
        return "boolean";
    case Value::Type::number:
        return "number";
    case Value::Type::string:
        return "string";
    case Value::Type::object:
        // An object supplies its own type name, so different kinds of object can report different
        // names.
        return std::string(value.as_object()->type_name());
    }
    return "undefined";
}

} // namespace mv::engine::avm1
