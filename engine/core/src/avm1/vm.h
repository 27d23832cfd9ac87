#pragma once
// The ActionScript 1/2 virtual machine of one player: the heap, the global object with the built-in
// classes, timers, and the interpreter of every action of SWF versions 3 to 10.
//
// How the player uses it:
//   Vm vm(host);                                   // host: clock, log, navigator (see host.h)
//   vm.set_swf_version(movie.header.version);      // for calls from outside that carry no version
//   vm.run(ActionBlock::copy_of(do_action.data, version), clip_object);   // frame scripts, events
//   vm.call_method(clip_object, "onEnterFrame", {});                      // handlers by name
//   vm.run_due_timers();                           // after each clock step (setInterval, setTimeout)
//   vm.collect_garbage(live_clip_objects);         // between frames, never while a script runs
// A run reports failures (a limit reached, an uncaught exception) to the log and never throws.
// Clip objects are Object subclasses the display side makes with vm.heap().make<...>() and keeps
// alive through Root handles (root.h) or the extra roots given to collect_garbage().

#include "avm1/action_block.h"
#include "avm1/function.h"
#include "avm1/heap.h"
#include "avm1/input_state.h"
#include "avm1/object.h"
#include "avm1/prototypes.h"
#include "avm1/value.h"
#include "avm1/vm_limits.h"
#include "mv/engine/host.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace mv::engine::avm1 {

class Interpreter;
class LoadList;
class NativeTable;
class TimerList;

// How a run ended.
enum class Completion {
    normal,
    uncaught_exception, // a script exception nobody caught; logged
    aborted,            // a limit was reached; logged
};

class Vm {
  public:
    explicit Vm(Host host);
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // --- Set-up ---
    // The SWF version used where the caller gives none (calls and member access from outside,
    // natives called by timers). Defaults to 10.
    void set_swf_version(int version) { m_swf_version = version; }
    int swf_version() const { return m_swf_version; }
    const VmLimits& limits() const { return m_limits; }
    void set_limits(const VmLimits& limits) { m_limits = limits; }

    Heap& heap() { return m_heap; }
    Host& host() { return m_host; }
    Object& global() { return *m_global; }
    Prototypes& prototypes() { return m_prototypes; }
    // The keyboard and pointer as scripts see them.
    InputState& input() { return m_input; }
    // The built-ins by ASnative number.
    NativeTable& natives() { return *m_natives; }
    // Object.registerClass: the constructor attachMovie gives clips of a library symbol (null: none).
    void register_class(const std::string& symbol, Object* constructor);
    Object* registered_class(const std::string& symbol) const;
    // ExternalInterface.addCallback: what a container's call of `name` runs (the last one added).
    struct ExternalCallback {
        Value instance;
        Value method;
    };
    void add_external_callback(const std::string& name, ExternalCallback callback);
    const ExternalCallback* external_callback(const std::string& name) const;

    // --- Running scripts ---
    // Runs a DoAction/DoInitAction body or a clip event handler in the context of `clip`: the scope
    // chain is the global object then the clip, `this` is the clip, and variables go to the clip.
    // Inside another run (a native calling back), it runs nested under that run's limits.
    Completion run(const ActionBlock& block, Object& clip);
    // While on, the blocks run() runs share the stack and the constant pool, as the blocks one queue
    // run runs do in the reference player; off drops what they left.
    void carry_between_blocks(bool carry);
    // Calls `function` (anything not a function: returns undefined). From outside a run this is a run
    // of its own (limits, logging); from inside, a nested call whose exceptions propagate.
    Value call(const Value& function, const Value& this_value, std::span<const Value> args);
    // Calls the member `name` of `object` with `object` as this; undefined when it is not a function.
    Value call_method(Object& object, std::string_view name, std::span<const Value> args);
    // Constructs: `new constructor(args...)`.
    Value construct(const Value& constructor, std::span<const Value> args);

    // --- Members and variables, with every rule a script sees (getters, setters, watch, __resolve,
    // prototypes); `swf_version` 0 means swf_version() ---
    Value get_member(const Value& object, std::string_view name, int swf_version = 0);
    void set_member(const Value& object, std::string_view name, const Value& value, int swf_version = 0);
    // A variable by path, as GetVariable/SetVariable see it from `clip`'s timeline: "a", "a.b",
    // "/a/b:c", "_root.x", "_level1:y", "_global.z".
    Value get_variable(Object& clip, std::string_view path);
    void set_variable(Object& clip, std::string_view path, const Value& value);
    // The clip object a target path names, seen from `clip` ("../a", "_level0.b", "/c"), or null.
    Object* resolve_target(Object& clip, std::string_view path);

    // --- Making objects ---
    // A plain object (Object.prototype, or `prototype` when given).
    Object* new_object(Object* prototype = nullptr);
    // The object `new` makes for a script constructor whose prototype is `prototype`: of the kind of
    // the nearest built-in class up its chain that has one (Prototypes::instance_kinds), else plain.
    Object* new_instance(Object* prototype);
    NativeFunction* new_function(std::string_view name, NativeCallable call);
    Object* new_array(std::span<const Value> elements);

    // --- Conversions, as a script of `swf_version` (0: swf_version()) does them ---
    std::string to_string(const Value& value, int swf_version = 0);
    double to_number(const Value& value, int swf_version = 0);
    bool to_boolean(const Value& value, int swf_version = 0) const;
    // Objects become primitives through valueOf (or toString for `prefer_string`, as Date does).
    Value to_primitive(const Value& value, int swf_version = 0, bool prefer_string = false);
    // The object a value's members come from (boxing strings, numbers and booleans); null for
    // undefined and null.
    Object* to_object(const Value& value);

    // --- Housekeeping ---
    // Runs the interval and timeout callbacks that are due by the host clock's now_ms().
    void run_due_timers();
    // Finishes the loads the host has answered (see load_list.h); between frames.
    void deliver_loads();
    // Frees what scripts can no longer reach. Does nothing while a script runs. `extra_roots` (the
    // display side's live clip objects) stay alive with everything they reference.
    void collect_garbage(std::span<Object* const> extra_roots = {});
    // True while a run is on the stack.
    bool running() const;
    // Whether the innermost running script function was called by `new` (ASnative 2,0).
    bool in_constructor() const;
    // The timeline the innermost running frame acts on (for natives that act on "the current clip"),
    // or null outside a run.
    Object* current_target() const;
    // `text`, unless it is longer than the limit allows: then the run stops.
    std::string checked_string(std::string text) const;
    // Milliseconds since the Vm was made, on the host clock (getTimer).
    double elapsed_ms() const;
    // A pseudo-random number in [0, 1) (Math.random, the random action); the sequence is the same
    // for every Vm, so runs repeat exactly.
    double random();
    // Warnings go to the host's log.
    void warn(std::string_view text);

    // The interpreter and the built-ins reach the run state through this.
    Interpreter& interpreter() { return *m_interpreter; }
    TimerList& timers() { return *m_timers; }
    LoadList& loads() { return *m_loads; }

  private:
    Value get_member_of(Object* object, const Value& this_value, std::string_view name, int swf_version);
    // A write after the watch points: computed members, setters (own or inherited), storage.
    void store_member(Object& object, std::string_view name, const Value& value, int swf_version);
    // What a watch callback is told the old value is: the stored value, own or inherited.
    Value stored_value(Object& object, std::string_view name, int swf_version) const;
    Object* string_object(const Value& text);

    Host m_host;
    Heap m_heap;
    double m_start_ms = 0;
    std::uint64_t m_random_state = 0x2545F4914F6CDD1DULL;
    VmLimits m_limits;
    int m_swf_version = 10;
    int m_accessor_nesting = 0; // watch callbacks, getters and setters running
    Object* m_global = nullptr;
    Prototypes m_prototypes;
    std::unique_ptr<Interpreter> m_interpreter;
    std::unique_ptr<TimerList> m_timers;
    std::unique_ptr<LoadList> m_loads;
    std::unique_ptr<NativeTable> m_natives;
    std::map<std::string, Object*> m_registered_classes;
    std::map<std::string, ExternalCallback> m_external_callbacks;
    InputState m_input;
};

} // namespace mv::engine::avm1
