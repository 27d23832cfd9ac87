#pragma once
// Callable objects. A `NativeFunction` runs C++ (the built-ins, and whatever the display side adds); a
// `ScriptFunction` runs the body of a DefineFunction or DefineFunction2 in the scope chain it was
// defined in, with the SWF version of the movie that defined it. The Vm calls both (Vm::call).
//
//   vm.global().define("twice", vm.new_function("twice", [](NativeCall& call) {
//       return Value(call.vm.to_number(call.arg(0)) * 2);
//   }));

#include "avm1/action_block.h"
#include "avm1/object.h"
#include "avm1/script_throw.h"
#include "avm1/value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace mv::engine::avm1 {

class Scope;
class Vm;

// One call of a native function.
struct NativeCall {
    Vm& vm;
    Value this_value;
    std::span<const Value> args;
    int swf_version;      // of the calling script
    Object* callee;       // the function object called
    bool constructing;    // called by `new`; this_value is then the fresh object
    Object* super_object; // the `super` of the calling frame, or null
    // A constructor sets this when its arguments make no object: `new` then gives undefined.
    bool construction_failed = false;
    // Set by `new` on a built-in constructor: this_value is a plain object made for the call, which
    // the constructor may replace with an object of its own kind. Unset when super() runs it on an
    // object that already exists.
    bool fresh_this = false;

    Value arg(std::size_t index) const { return index < args.size() ? args[index] : Value(); }
    Object* this_object() const { return this_value.object_or_null(); }
};

// Returns the call's result. Throwing ScriptThrow throws a script exception into the caller.
using NativeCallable = std::function<Value(NativeCall&)>;

class Function : public Object {
  public:
    using Object::Object;
    Function* as_function() override { return this; }
    std::string_view type_name() const override { return "function"; }
};

class NativeFunction final : public Function {
  public:
    NativeFunction(Object* prototype, std::string name, NativeCallable call);

    const std::string& name() const { return m_name; }
    Value invoke(NativeCall& call) const { return m_call(call); }

  private:
    std::string m_name;
    NativeCallable m_call;
};

// A parameter of a script function: its name, and for DefineFunction2 the register it arrives in
// (0: none, it becomes a local variable).
struct Parameter {
    std::string name;
    std::uint8_t register_index = 0;
};

class ScriptFunction final : public Function {
  public:
    struct Definition {
        std::string name;
        std::vector<Parameter> parameters;
        ActionBlock body;
        bool version2 = false;   // DefineFunction2: own registers, preloads and suppressions
        std::uint16_t flags = 0; // mv::swf::Function2Flag bits
        std::uint8_t register_count = 0;
        // The constant pool in force where the function was defined.
        std::shared_ptr<const std::vector<std::string>> constants;
    };

    ScriptFunction(Object* prototype, Definition definition, Scope* scope, Object* defining_clip);

    const Definition& definition() const { return m_definition; }
    Scope* scope() const { return m_scope; }
    // The timeline the function was defined on: it is the function's target while it runs.
    Object* defining_clip() const { return m_defining_clip; }

    void trace(Tracer& tracer) override;

  private:
    Definition m_definition;
    Scope* m_scope;
    Object* m_defining_clip;
};

} // namespace mv::engine::avm1
