#pragma once
// A script object: named members in the order they were added, a prototype (the `__proto__` member,
// itself an ordinary member), getters and setters, watch points. This is storage only; the rules that
// run script (getters, setters, watchers, __resolve, the prototype walk) live in the Vm's get_member
// and set_member.
//
// Names compare without regard to ASCII case for scripts before SWF 7, exactly from SWF 7 on; every
// lookup takes the SWF version of the script asking, which also decides which members it sees (the
// version flags of ASSetPropFlags).
//
// A built-in constructor run through super() on an object that is not of the built-in's kind gives
// it that kind's state as its native part (native_part.h).
//
// Subclasses: functions (function.h), boxed primitives (primitive_object.h), and the display side's
// clip objects, which compute members such as _x through get_computed/set_computed and answer
// as_clip().

#include "avm1/heap.h"
#include "avm1/property.h"
#include "avm1/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv::engine::avm1 {

class ClipInterface;
class Function;
class Vm;

// Whether two member names are the same to a script of `swf_version`.
bool same_name(std::string_view a, std::string_view b, int swf_version);

class Object : public Cell {
  public:
    explicit Object(Object* prototype);

    // --- Members as stored ---
    Property* find_own(std::string_view name, int swf_version);
    const Property* find_own(std::string_view name, int swf_version) const;
    // Adds or overwrites the stored member `name` names to a script of `swf_version`, whatever its
    // flags said (built-ins set themselves up with this).
    Property& define(std::string_view name, Value value, std::uint32_t flags = 0, int swf_version = 7);
    // Adds or replaces a member with a getter and an optional setter.
    Property& define_accessor(std::string_view name, Object* getter, Object* setter, std::uint32_t flags = 0);
    // Removes a member unless it is DontDelete; false when it is or when there is none.
    bool remove_own(std::string_view name, int swf_version);
    const std::vector<Property>& properties() const { return m_properties; }
    std::vector<Property>& properties() { return m_properties; }

    // The prototype (the value of the `__proto__` member when it holds an object), or null.
    Object* prototype() const { return m_prototype; }
    void set_prototype(Object* prototype);

    // --- Watch points (Object.watch) ---
    struct Watch {
        std::string name;
        Object* callback = nullptr;
        Value user_data;
    };
    Watch* find_watch(std::string_view name, int swf_version);
    void add_watch(std::string_view name, Object* callback, Value user_data, int swf_version);
    bool remove_watch(std::string_view name, int swf_version);

    // --- A boxed primitive (new Number(5), or an object a Number or Boolean constructor ran on
    // through super()): what valueOf gives back. Never an object. ---
    const Value* primitive_value() const { return m_primitive.get(); }
    void set_primitive_value(Value primitive) { m_primitive = std::make_unique<Value>(std::move(primitive)); }

    // --- Array behaviour (array_object.h has the rules): arrays are made with it, and the Array
    // constructor run through super() gives it to the object it runs on, keeping what that holds. ---
    bool is_array() const { return m_array_length.has_value(); }
    void make_array() {
        if (!m_array_length) m_array_length = 0.0;
    }
    // The array's length; 0 for an object that is no array.
    double array_length() const { return m_array_length.value_or(0.0); }
    // Removes the elements at `length` and above when it shrinks. `length` is an integer in
    // [0, max_array_length]. For arrays only.
    void set_array_length(double length);
    // Makes the array at least `index` + 1 long (after an element was stored there).
    void grow_array_to_hold(std::uint32_t index);

    // --- A built-in's state taken on by an object of another kind (native_part.h) ---
    Object* native_part() const { return m_native_part; }
    void set_native_part(Object* part);
    // The object scripts see for this one: the holder when this is a native part, else itself.
    // Events a built-in reports on its own (onStatus, onLoad) go there.
    Object& holder_or_self() { return m_native_holder ? *m_native_holder : *this; }

    // --- What subclasses change ---
    // A member the object computes (a clip's _x, a child clip by name, an array's length): asked
    // before the stored members of this object; nothing means "not one of mine".
    virtual std::optional<Value> get_computed(Vm&, std::string_view name, int swf_version);
    // Writes a computed member; false means "not one of mine" and the write goes to storage.
    virtual bool set_computed(Vm&, std::string_view name, const Value&, int swf_version);
    // Names of computed members that for..in lists (a clip's named children), after the stored ones.
    virtual void computed_names(std::vector<std::string>& /*names*/) {}
    // The clip behind this object, or null for anything that is not a movie clip.
    virtual ClipInterface* as_clip() { return nullptr; }
    // For display objects that are no clip (text fields): the target path a string conversion
    // gives, as for clips; nothing for anything else.
    virtual std::optional<std::string> display_path() const { return std::nullopt; }
    // CloneSprite on a display object that is no clip (a text field): a copy beside it, as its
    // definition makes it, in its place, named `name` at timeline depth `depth`. Others ignore it.
    virtual void clone_display(std::string_view /*name*/, int /*depth*/) {}
    virtual Function* as_function() { return nullptr; }
    // What typeof says: "object", "function", "movieclip".
    virtual std::string_view type_name() const { return "object"; }
    // True for objects that become primitives through toString before valueOf (Date).
    // An object holding a Date's state as its native part does too.
    virtual bool prefers_string() const { return m_native_part && m_native_part->prefers_string(); }

    // Interfaces a class's prototype declares (ImplementsOp), for instanceof and casts.
    const std::vector<Object*>& interfaces() const { return m_interfaces; }
    void set_interfaces(std::vector<Object*> interfaces) { m_interfaces = std::move(interfaces); }

    void trace(Tracer& tracer) override;

  private:
    std::optional<std::size_t> index_of(std::string_view name, int swf_version) const;
    void name_changed(std::string_view name);
    void rebuild_index();

    std::vector<Property> m_properties;
    // Lower-cased name -> positions in m_properties, kept once an object has many members.
    std::unordered_multimap<std::string, std::size_t> m_index;
    Object* m_prototype = nullptr;
    std::vector<Watch> m_watches;
    std::vector<Object*> m_interfaces;
    std::unique_ptr<Value> m_primitive;
    std::optional<double> m_array_length; // set for arrays
    Object* m_native_part = nullptr;
    Object* m_native_holder = nullptr; // set for a native part
};

} // namespace mv::engine::avm1
