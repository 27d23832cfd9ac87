#pragma once
// The state of one running action block: a timeline script, an event handler or one call of a script
// function. Lives on the C++ stack while the block runs; the collector never runs meanwhile, so its
// raw pointers stay valid.

#include "avm1/action_block.h"
#include "avm1/value.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Scope;

// A `with` or `try` block the program counter is inside.
struct ActionRegion {
    enum class Kind { with, try_catch };
    enum class Phase { body, catch_body, finally_body };

    Kind kind = Kind::with;
    Phase phase = Phase::body;
    std::size_t begin = 0;     // first byte of the body
    std::size_t body_end = 0;  // with: end of the body; try: end of the try body = start of catch
    std::size_t catch_end = 0; // start of the finally body
    std::size_t finally_end = 0;
    bool has_catch = false;
    bool has_finally = false;
    // Where the caught value goes: a register, or a variable of that name.
    std::optional<std::uint8_t> catch_register;
    std::string catch_name;
    // The scope chain to return to when the region ends.
    Scope* scope = nullptr;
    // What the finally body must finish once it is done: a throw or a return.
    std::optional<Value> pending_throw;
    std::optional<Value> pending_return;
};

struct Activation {
    ActionBlock code;
    std::size_t pc = 0;
    int version = 0;
    std::shared_ptr<const std::vector<std::string>> constants;

    Scope* scope = nullptr;   // the chain names resolve in, innermost first
    Object* target = nullptr; // the timeline the actions act on (setTarget changes it)
    Object* original_target = nullptr;
    Value this_value;
    // What the name `this` means: the frame's this, or (functions that keep it in a register) the
    // target timeline.
    bool this_by_name = true;
    bool constructing = false; // a function run by `new`
    // Code run on a clip on the stage: it stops when the clip's parent's timeline removes the clip.
    bool ends_with_clip = false;
    // A block run while blocks share the stack: it reads what the one before left and leaves its own.
    bool carries_stack = false;
    Object* locals = nullptr; // a function's activation object; null for timeline code
    Object* callee = nullptr;
    // The prototype object the running method was found on; `super` starts above it.
    Object* home = nullptr;
    Object* super_object = nullptr; // made when first asked for
    std::vector<Value> registers;
    std::size_t stack_base = 0;
    std::vector<ActionRegion> regions;
    std::optional<Value> result; // set by return
};

} // namespace mv::engine::avm1
