#include "avm1/vm.h"

#include "avm1/clip_interface.h"
#include "avm1/conversions.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/interpreter.h"
#include "avm1/load_list.h"
#include "avm1/primitive_object.h"
#include "avm1/run_aborted.h"
#include "avm1/script_throw.h"
#include "avm1/target_paths.h"
#include "avm1/timer_list.h"

#include <limits>
#include <optional>

namespace mv::engine::avm1 {
namespace {

// Prototype chains longer than this are cut (a script can make them circular).
constexpr int max_chain_length = 256;
// Watch callbacks, getters and setters may run each other (a callback setting its own member calls
// itself again) up to this depth; deeper, reads and writes go to the member's own slot directly.
constexpr int max_accessor_nesting = 65;

// Counts one level of that nesting while it lasts.
class AccessorNesting {
  public:
    explicit AccessorNesting(int& depth) : m_depth(depth) { ++m_depth; }
    ~AccessorNesting() { --m_depth; }
    AccessorNesting(const AccessorNesting&) = delete;
    AccessorNesting& operator=(const AccessorNesting&) = delete;

  private:
    int& m_depth;
};

} // namespace

Vm::Vm(Host host)
    : m_host(host), m_interpreter(std::make_unique<Interpreter>(*this)),
      m_timers(std::make_unique<TimerList>()), m_loads(std::make_unique<LoadList>()),
      m_natives(std::make_unique<NativeTable>()) {
    m_start_ms = m_host.clock.now_ms();
    // The global object has no prototype: not even Object's members are variables everywhere.
    m_global = m_heap.make<Object>(nullptr);
    install_globals(*this);
}

Vm::~Vm() = default;

Completion Vm::run(const ActionBlock& block, Object& clip) {
    return m_interpreter->run(block, clip);
}

void Vm::carry_between_blocks(bool carry) {
    m_interpreter->set_carrying(carry);
}

Value Vm::call(const Value& function, const Value& this_value, std::span<const Value> args) {
    Object* callee = function.object_or_null();
    if (!callee || !callee->as_function()) return Value();
    return m_interpreter->guarded(
        [&] { return m_interpreter->call(callee, this_value, args, m_swf_version); });
}

Value Vm::call_method(Object& object, std::string_view name, std::span<const Value> args) {
    Object* self = referent(&object);
    if (!self) return Value();
    return m_interpreter->guarded([&] {
        Value method = get_member_of(self, self, name, m_swf_version);
        Object* callee = method.object_or_null();
        if (!callee || !callee->as_function()) return Value();
        return m_interpreter->call(callee, self, args, m_swf_version);
    });
}

Value Vm::construct(const Value& constructor, std::span<const Value> args) {
    return m_interpreter->guarded(
        [&] { return m_interpreter->construct(constructor.object_or_null(), args, m_swf_version); });
}

Value Vm::get_member(const Value& object, std::string_view name, int swf_version) {
    if (swf_version == 0) swf_version = m_swf_version;
    if (object.is_object()) {
        Object* self = referent(object.as_object());
        return m_interpreter->guarded([&] { return get_member_of(self, self, name, swf_version); });
    }
    return m_interpreter->guarded(
        [&] { return get_member_of(to_object(object), object, name, swf_version); });
}

Value Vm::get_member_of(Object* object, const Value& this_value, std::string_view name, int swf_version) {
    if (!object) return Value();
    Object* holder = object;
    for (int step = 0; holder && step < max_chain_length; ++step, holder = holder->prototype()) {
        if (auto computed = holder->get_computed(*this, name, swf_version)) return *computed;
        const Property* property = holder->find_own(name, swf_version);
        if (!property || !property->visible_to(swf_version)) continue;
        if (!property->accessor) return property->value;
        if (m_accessor_nesting >= max_accessor_nesting) return property->value;
        if (!property->getter) return Value();
        AccessorNesting nesting(m_accessor_nesting);
        return m_interpreter->call(property->getter, this_value, {}, swf_version);
    }
    // Not found: an object's __resolve answers for it.
    if (!same_name(name, "__resolve", swf_version)) {
        Value resolver = get_member_of(object, this_value, "__resolve", swf_version);
        if (Object* function = resolver.object_or_null(); function && function->as_function()) {
            Value argument{std::string(name)};
            return m_interpreter->call(function, this_value, std::span<const Value>(&argument, 1),
                                       swf_version);
        }
    }
    return Value();
}

void Vm::set_member(const Value& target, std::string_view name, const Value& value, int swf_version) {
    if (swf_version == 0) swf_version = m_swf_version;
    Object* object = referent(target.object_or_null());
    if (!object) return; // members of primitives cannot be set
    m_interpreter->guarded([&] {
        Object::Watch* watch = object->find_watch(name, swf_version);
        if (!watch || !watch->callback || m_accessor_nesting >= max_accessor_nesting) {
            store_member(*object, name, value, swf_version);
            return Value();
        }
        // The watch callback sees the old value (none for a getter) and gives the one to store; when it
        // throws, the member becomes undefined.
        Value args[] = {Value(std::string(name)), stored_value(*object, name, swf_version), value,
                        watch->user_data};
        Value stored;
        std::optional<ScriptThrow> thrown;
        {
            AccessorNesting nesting(m_accessor_nesting);
            try {
                stored = m_interpreter->call(watch->callback, object, args, swf_version);
            } catch (const ScriptThrow& exception) {
                thrown = exception;
            }
        }
        store_member(*object, name, thrown ? Value() : stored, swf_version);
        if (thrown) throw *thrown;
        return Value();
    });
}

Value Vm::stored_value(Object& object, std::string_view name, int swf_version) const {
    const Object* holder = &object;
    for (int step = 0; holder && step < max_chain_length; ++step, holder = holder->prototype()) {
        const Property* property = holder->find_own(name, swf_version);
        if (property && property->visible_to(swf_version))
            return property->accessor ? Value() : property->value;
    }
    return Value();
}

void Vm::store_member(Object& object, std::string_view name, const Value& value, int swf_version) {
    if (object.set_computed(*this, name, value, swf_version)) return;
    Property* own = object.find_own(name, swf_version);
    if (own && own->visible_to(swf_version)) {
        if (own->accessor) {
            if (m_accessor_nesting >= max_accessor_nesting) {
                own->value = value;
            } else if (own->setter) {
                AccessorNesting nesting(m_accessor_nesting);
                m_interpreter->call(own->setter, &object, std::span<const Value>(&value, 1), swf_version);
            }
            return;
        }
        if (own->has(read_only)) return;
        if (same_name(name, "__proto__", swf_version)) object.set_prototype(value.object_or_null());
        own->value = value;
        return;
    }
    // A setter further up the prototype chain takes the write.
    Object* holder = object.prototype();
    for (int step = 0; holder && step < max_chain_length; ++step, holder = holder->prototype()) {
        const Property* inherited = holder->find_own(name, swf_version);
        if (!inherited || !inherited->visible_to(swf_version)) continue;
        if (inherited->accessor && m_accessor_nesting < max_accessor_nesting) {
            if (inherited->setter) {
                AccessorNesting nesting(m_accessor_nesting);
                m_interpreter->call(inherited->setter, &object, std::span<const Value>(&value, 1),
                                    swf_version);
            }
            return;
        }
        break;
    }
    // A member hidden from this version is replaced by the new one.
    object.define(own ? std::string_view(own->name) : name, value, 0, swf_version);
}

Value Vm::get_variable(Object& clip, std::string_view path) {
    return m_interpreter->guarded(
        [&] { return m_interpreter->get_variable_from(clip, path, m_swf_version); });
}

void Vm::set_variable(Object& clip, std::string_view path, const Value& value) {
    m_interpreter->guarded([&] {
        m_interpreter->set_variable_from(clip, path, value, m_swf_version);
        return Value();
    });
}

Object* Vm::resolve_target(Object& clip, std::string_view path) {
    Value found = m_interpreter->guarded(
        [&] { return Value(m_interpreter->resolve_target_from(clip, path, m_swf_version)); });
    return found.object_or_null();
}

Object* Vm::new_object(Object* prototype) {
    return m_heap.make<Object>(prototype ? prototype : m_prototypes.object);
}

Object* Vm::new_instance(Object* prototype) {
    Object* holder = prototype;
    for (int step = 0; holder && step < max_chain_length && !m_prototypes.instance_kinds.empty();
         ++step, holder = holder->prototype()) {
        for (const auto& [class_prototype, make] : m_prototypes.instance_kinds)
            if (class_prototype == holder) return make(*this, prototype);
    }
    return m_heap.make<Object>(prototype);
}

NativeFunction* Vm::new_function(std::string_view name, NativeCallable call) {
    return m_heap.make<NativeFunction>(m_prototypes.function, std::string(name), std::move(call));
}

Object* Vm::new_array(std::span<const Value> elements) {
    if (m_prototypes.make_array) return m_prototypes.make_array(*this, elements);
    Object* array = new_object(m_prototypes.array);
    for (std::size_t i = 0; i < elements.size(); ++i)
        array->define(std::to_string(i), elements[i]);
    array->define("length", static_cast<double>(elements.size()), dont_enum);
    return array;
}

std::string Vm::to_string(const Value& value, int swf_version) {
    if (swf_version == 0) swf_version = m_swf_version;
    Object* object = value.object_or_null();
    if (!object) return primitive_to_string(value, swf_version);
    if (object->as_clip()) {
        Object* clip = referent(object);
        return clip ? clip->as_clip()->target_path() : std::string();
    }
    if (std::optional<std::string> path = object->display_path()) return *path;
    Value text = m_interpreter->guarded([&] {
        Value method = get_member_of(object, object, "toString", swf_version);
        Object* function = method.object_or_null();
        if (!function || !function->as_function()) return Value();
        return m_interpreter->call(function, object, {}, swf_version);
    });
    if (text.is_string()) return text.as_string();
    return object->as_function() ? "[type Function]" : "[type Object]";
}

double Vm::to_number(const Value& value, int swf_version) {
    if (swf_version == 0) swf_version = m_swf_version;
    if (!value.is_object()) return primitive_to_number(value, swf_version);
    Value primitive = to_primitive(value, swf_version);
    return primitive.is_object() ? std::numeric_limits<double>::quiet_NaN()
                                 : primitive_to_number(primitive, swf_version);
}

bool Vm::to_boolean(const Value& value, int swf_version) const {
    return avm1::to_boolean(value, swf_version == 0 ? m_swf_version : swf_version);
}

Value Vm::to_primitive(const Value& value, int swf_version, bool prefer_string) {
    if (swf_version == 0) swf_version = m_swf_version;
    Object* object = value.object_or_null();
    if (!object) return value;
    if (prefer_string || object->prefers_string()) return Value(to_string(value, swf_version));
    // A movie clip is its own primitive: its valueOf is not asked, and it reads as no number.
    if (object->as_clip()) return value;
    // Without a valueOf to call, an object's primitive is undefined.
    return m_interpreter->guarded([&] {
        Value method = get_member_of(object, object, "valueOf", swf_version);
        Object* function = method.object_or_null();
        if (!function || !function->as_function()) return Value();
        return m_interpreter->call(function, object, {}, swf_version);
    });
}

Object* Vm::to_object(const Value& value) {
    switch (value.type()) {
    case Value::Type::undefined:
    case Value::Type::null:
        return nullptr;
    case Value::Type::boolean:
        return m_heap.make<PrimitiveObject>(m_prototypes.boolean, value);
    case Value::Type::number:
        return m_heap.make<PrimitiveObject>(m_prototypes.number, value);
    case Value::Type::string:
        return string_object(value);
    case Value::Type::object:
        return value.as_object();
    }
    return nullptr;
}

Object* Vm::string_object(const Value& text) {
    if (m_prototypes.make_string) return m_prototypes.make_string(*this, text);
    return m_heap.make<PrimitiveObject>(m_prototypes.string ? m_prototypes.string : m_prototypes.object,
                                        text);
}

void Vm::run_due_timers() {
    m_timers->run_due(*this, m_host.clock.now_ms());
}

void Vm::deliver_loads() {
    m_loads->deliver(*this);
}

void Vm::collect_garbage(std::span<Object* const> extra_roots) {
    if (running()) return;
    m_heap.collect([&](Tracer& tracer) {
        tracer.mark(m_global);
        for (Object* prototype :
             {m_prototypes.object, m_prototypes.function, m_prototypes.boolean, m_prototypes.number,
              m_prototypes.string, m_prototypes.array, m_prototypes.error})
            tracer.mark(prototype);
        m_timers->trace(tracer);
        m_loads->trace(tracer);
        for (auto& [symbol, constructor] : m_registered_classes)
            tracer.mark(constructor);
        for (auto& [name, callback] : m_external_callbacks) {
            tracer.mark(callback.instance);
            tracer.mark(callback.method);
        }
        for (Object* root : extra_roots)
            tracer.mark(root);
    });
}

bool Vm::in_constructor() const {
    return m_interpreter->constructing();
}

bool Vm::running() const {
    return m_interpreter->running();
}

Object* Vm::current_target() const {
    return m_interpreter->current_target();
}

std::string Vm::checked_string(std::string text) const {
    if (text.size() > m_limits.max_string_length)
        throw RunAborted{"A script made a string longer than " + std::to_string(m_limits.max_string_length) +
                         " bytes; the script was stopped."};
    return text;
}

double Vm::elapsed_ms() const {
    return m_host.clock.now_ms() - m_start_ms;
}

void Vm::register_class(const std::string& symbol, Object* constructor) {
    if (constructor)
        m_registered_classes[symbol] = constructor;
    else
        m_registered_classes.erase(symbol);
}

Object* Vm::registered_class(const std::string& symbol) const {
    auto it = m_registered_classes.find(symbol);
    return it == m_registered_classes.end() ? nullptr : it->second;
}

void Vm::add_external_callback(const std::string& name, ExternalCallback callback) {
    m_external_callbacks[name] = std::move(callback);
}

const Vm::ExternalCallback* Vm::external_callback(const std::string& name) const {
    auto it = m_external_callbacks.find(name);
    return it == m_external_callbacks.end() ? nullptr : &it->second;
}

double Vm::random() {
    // xorshift64*
    m_random_state ^= m_random_state >> 12;
    m_random_state ^= m_random_state << 25;
    m_random_state ^= m_random_state >> 27;
    std::uint64_t bits = m_random_state * 0x2545F4914F6CDD1DULL;
    return static_cast<double>(bits >> 11) / 9007199254740992.0;
}

void Vm::warn(std::string_view text) {
    m_host.log.warn(text);
}

} // namespace mv::engine::avm1
