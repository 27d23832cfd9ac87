#pragma once
// The action interpreter: runs action blocks and calls functions, keeping the state of the current
// run (nested frames, call depth, actions executed, the operand stack) and enforcing the Vm's limits.
// Script exceptions travel as ScriptThrow, limits as RunAborted; guarded() turns both into a log line
// at the outermost entry.

#include "avm1/action_block.h"
#include "avm1/activation.h"
#include "avm1/run_aborted.h"
#include "avm1/script_throw.h"
#include "avm1/value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine::avm1 {

class ClipInterface;
class Function;
class Object;
class Scope;
class ScriptFunction;
class Vm;
enum class Completion;

class Interpreter {
  public:
    explicit Interpreter(Vm& vm);
    ~Interpreter();

    // A timeline script or event handler on `clip` (nested inside a running run when one is on).
    Completion run(const ActionBlock& block, Object& clip);
    // Calls a function; throws ScriptThrow and RunAborted. `home` is the prototype object the method
    // was found on (for `super`); null: the this object's prototype. `constructing`: the function runs
    // as a constructor on `this_value` (super() does that).
    Value call(Object* function, const Value& this_value, std::span<const Value> args, int caller_version,
               Object* home = nullptr, bool constructing = false);
    // `new constructor(args...)`; throws like call().
    Value construct(Object* constructor, std::span<const Value> args, int caller_version);

    // Runs `body` as a run of its own when none is on (limits reset, exceptions and limits logged),
    // else plainly.
    template <class Body> Value guarded(Body&& body) {
        if (m_run_depth > 0) return body();
        RunScope scope(*this);
        try {
            return body();
        } catch (const ScriptThrow& thrown) {
            report_uncaught(thrown.value);
        } catch (const RunAborted& aborted) {
            report_aborted(aborted.reason);
        }
        return Value();
    }

    bool running() const { return m_run_depth > 0; }
    // While on, the blocks run one after another share what each leaves behind: the values on the
    // stack and the last constant pool (a block without a pool of its own reads the one before). Off
    // drops both.
    void set_carrying(bool carrying);
    Object* current_target() const;
    // Whether the innermost running script function was called by `new`.
    bool constructing() const { return !m_frames.empty() && m_frames.back()->constructing; }

    // Variables and targets seen from a timeline, for the Vm's entry points of the same names.
    Value get_variable_from(Object& clip, std::string_view path, int swf_version);
    void set_variable_from(Object& clip, std::string_view path, const Value& value, int swf_version);
    Object* resolve_target_from(Object& clip, std::string_view path, int swf_version);

  private:
    class RunScope {
      public:
        explicit RunScope(Interpreter& interpreter);
        ~RunScope();

      private:
        Interpreter& m_interpreter;
    };
    class FrameScope;

    // --- the loop (interpreter.cpp) ---
    void execute(Activation& frame);
    void execute_action(Activation& frame, std::uint8_t code, std::span<const std::uint8_t> body,
                        std::size_t next);
    bool leave_regions(Activation& frame);
    bool handle_throw(Activation& frame, const Value& thrown);
    void do_return(Activation& frame, Value result);
    void jump(Activation& frame, std::size_t from, std::int16_t offset);
    void count_action();
    void report_uncaught(const Value& thrown);
    void report_aborted(const std::string& reason);

    // --- actions with a body of their own (interpreter_blocks.cpp) ---
    void execute_push(Activation& frame, std::span<const std::uint8_t> body);
    void enter_with(Activation& frame, Object* object, std::size_t body_start, std::size_t size);
    void enter_try(Activation& frame, std::span<const std::uint8_t> body, std::size_t body_start);
    void enumerate(Activation& frame, const Value& value);
    void skip_actions(Activation& frame, int count);
    double random_below(double limit);

    // --- the operand stack ---
    void push(Activation& frame, Value value);
    Value pop(Activation& frame);
    std::size_t depth(const Activation& frame) const { return m_stack.size() - frame.stack_base; }
    // A count, then that many values (the first popped first).
    std::vector<Value> pop_arguments(Activation& frame);
    std::vector<Value> pop_values(Activation& frame, double count);

    // --- calls and classes (interpreter_calls.cpp) ---
    Value call_script(ScriptFunction& function, const Value& this_value, std::span<const Value> args,
                      Object* home, bool constructing = false);
    void define_function(Activation& frame, std::span<const std::uint8_t> body, std::size_t body_start,
                         bool version2, std::size_t& next);
    Object* super_of(Activation& frame);
    Value call_named_function(Activation& frame, std::string_view name, std::span<const Value> args);
    Value call_method(Activation& frame, const Value& object, const Value& name, std::span<const Value> args);
    bool instance_of(const Value& object, const Value& constructor, int version);
    // CastOp: `value` when it is an instance of `constructor`, else null.
    Value cast(const Value& value, const Value& constructor, int version);
    Object* boxed_by_global_class(const Value& value, int version);
    Object* class_prototype(Object* constructor, int version);
    void extend(Activation& frame, Object* subclass, Object* superclass);
    void implement(Activation& frame, Object* constructor, std::span<const Value> interfaces);
    std::string type_of(const Value& value);

    // --- timeline actions (interpreter_timeline.cpp) ---
    struct FrameTarget {
        Object* clip;
        Value frame; // a number, or a label or number as a string
    };
    FrameTarget frame_target(Activation& frame, const Value& where);
    void get_url(Activation& frame, const std::string& url, const std::string& window, std::uint8_t flags);
    void goto_frame2(Activation& frame, const Value& where, bool play, std::uint16_t bias);
    void call_frame(Activation& frame, const Value& where);
    std::optional<std::size_t> frame_of(Activation& frame, ClipInterface* clip, const Value& where);
    // Whether WaitForFrame finds frame `index` (counted from 0) loaded; a negative index always is.
    static bool frame_loaded(const ClipInterface& clip, std::int64_t index);
    // The same for WaitForFrame2's frame operand.
    bool frame_loaded(Activation& frame, const ClipInterface& clip, const Value& where);

    // --- variables and paths (interpreter_variables.cpp) ---
    // A frame for code on `clip`'s timeline: scope chain [global, clip], `this` the clip.
    Activation timeline_frame(const ActionBlock& code, Object& clip);
    Value get_variable(Activation& frame, std::string_view name);
    void set_variable(Activation& frame, std::string_view name, const Value& value);
    void define_local(Activation& frame, std::string_view name, const Value& value);
    // DefineLocal: like define_local, unless a with object on the chain has the member itself.
    void define_local_in_with(Activation& frame, std::string_view name, const Value& value);
    bool delete_variable(Activation& frame, std::string_view name);
    bool has_member(Object* object, std::string_view name, int version);
    // `object`, or what stands for it once it is a clip that left the stage.
    Object* live(Activation& frame, Object* object);
    std::optional<Value> lookup_scope(Activation& frame, std::string_view name);
    Object* resolve(Activation& frame, std::string_view path,
                    const std::function<bool(Object*)>& accept = {});
    // The timeline actions such as play and call act on: the target, or while a setTarget found
    // none, the script's own (variables set meanwhile go nowhere).
    static Object* acting_timeline(const Activation& frame) {
        return frame.target ? frame.target : frame.original_target;
    }
    // resolve() as seen from the script's own timeline (setTarget's paths).
    Object* resolve_from_own_timeline(Activation& frame, std::string_view path);
    Object* resolve_target_value(Activation& frame, const Value& target);
    // GetProperty/SetProperty's target: a path through the display list from the current target
    // (when setTarget found none, or it left the stage, from where live() leads from the script's
    // own timeline), never a variable of the scope chain.
    Object* resolve_property_target(Activation& frame, const Value& target);
    void set_target(Activation& frame, std::string_view path);
    void set_target_object(Activation& frame, Object* target);

    Vm& m_vm;
    int m_run_depth = 0;
    int m_call_depth = 0;
    std::uint64_t m_actions = 0;
    std::vector<Value> m_stack;
    std::vector<Activation*> m_frames;
    bool m_carrying = false;
    std::shared_ptr<const std::vector<std::string>> m_carried_constants;
};

} // namespace mv::engine::avm1
