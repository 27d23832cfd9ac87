#include "avm1/interpreter.h"

#include "avm1/clip_interface.h"
#include "avm1/conversions.h"
#include "avm1/function.h"
#include "avm1/operators.h"
#include "avm1/scope.h"
#include "avm1/target_paths.h"
#include "avm1/utf8.h"
#include "avm1/vm.h"
#include "mv/swf/action_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mv::engine::avm1 {
namespace {

using swf::ActionCode;

// The heap is checked against its limit every this many actions.
constexpr std::uint64_t heap_check_interval = 1024;

class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> body) : m_body(body) {}

    bool at_end() const { return m_at >= m_body.size(); }
    std::uint8_t u8() { return m_at < m_body.size() ? m_body[m_at++] : 0; }
    std::uint16_t u16() {
        std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t low = u16();
        return low | (static_cast<std::uint32_t>(u16()) << 16);
    }
    std::string string() {
        std::size_t start = m_at;
        while (m_at < m_body.size() && m_body[m_at] != 0)
            ++m_at;
        std::string text(reinterpret_cast<const char*>(m_body.data()) + start, m_at - start);
        if (m_at < m_body.size()) ++m_at;
        return text;
    }
    std::size_t remaining() const { return at_end() ? 0 : m_body.size() - m_at; }

  private:
    std::span<const std::uint8_t> m_body;
    std::size_t m_at = 0;
};

// A double clamped into the int range (converting out-of-range doubles is undefined behaviour).
int clamp_to_int(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return 2147483647;
    if (number <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(number);
}

// GetProperty/SetProperty's index: truncated, and -1 (no property) for NaN.
int property_index(double number) {
    return std::isnan(number) ? -1 : clamp_to_int(number);
}

} // namespace

Interpreter::RunScope::RunScope(Interpreter& interpreter) : m_interpreter(interpreter) {
    if (m_interpreter.m_run_depth++ == 0) {
        m_interpreter.m_actions = 0;
        m_interpreter.m_call_depth = 0;
        if (!m_interpreter.m_carrying) m_interpreter.m_stack.clear();
    }
}

Interpreter::RunScope::~RunScope() {
    if (--m_interpreter.m_run_depth == 0 && !m_interpreter.m_carrying) m_interpreter.m_stack.clear();
}

void Interpreter::set_carrying(bool carrying) {
    m_carrying = carrying;
    if (carrying) return;
    m_carried_constants.reset();
    if (m_run_depth == 0) m_stack.clear();
}

// Registers a frame as the innermost one while it runs, and drops what it left on the stack.
class Interpreter::FrameScope {
  public:
    FrameScope(Interpreter& interpreter, Activation& frame) : m_interpreter(interpreter), m_frame(frame) {
        frame.stack_base = frame.carries_stack ? 0 : interpreter.m_stack.size();
        interpreter.m_frames.push_back(&frame);
    }
    ~FrameScope() {
        m_interpreter.m_frames.pop_back();
        if (!m_frame.carries_stack && m_interpreter.m_stack.size() > m_frame.stack_base)
            m_interpreter.m_stack.resize(m_frame.stack_base);
    }

  private:
    Interpreter& m_interpreter;
    Activation& m_frame;
};

Interpreter::Interpreter(Vm& vm) : m_vm(vm) {}
Interpreter::~Interpreter() = default;

Object* Interpreter::current_target() const {
    return m_frames.empty() ? nullptr : m_frames.back()->target;
}

Completion Interpreter::run(const ActionBlock& block, Object& clip) {
    if (!block.bytes || block.begin > block.end || block.end > block.bytes->size()) return Completion::normal;
    RunScope run_scope(*this);
    Activation frame = timeline_frame(block, clip);
    ClipInterface* base = clip.as_clip();
    frame.ends_with_clip = base && base->on_stage();
    frame.carries_stack = m_carrying && m_run_depth == 1;
    if (frame.carries_stack && m_carried_constants) frame.constants = m_carried_constants;
    struct KeepConstants {
        Interpreter& interpreter;
        Activation& frame;
        ~KeepConstants() {
            if (frame.carries_stack) interpreter.m_carried_constants = frame.constants;
        }
    } keep{*this, frame};
    try {
        execute(frame);
    } catch (const ScriptThrow& thrown) {
        // An exception never leaves the block it was thrown in: the next script runs regardless.
        report_uncaught(thrown.value);
        return Completion::uncaught_exception;
    } catch (const RunAborted& aborted) {
        if (m_run_depth > 1) throw;
        report_aborted(aborted.reason);
        return Completion::aborted;
    }
    return Completion::normal;
}

void Interpreter::report_uncaught(const Value& thrown) {
    // Only primitives are described: converting an object would run script again.
    std::string description = thrown.is_object() ? "an object" : primitive_to_string(thrown, 7);
    m_vm.warn("A script threw an exception nobody caught: " + description);
}

void Interpreter::report_aborted(const std::string& reason) {
    m_vm.warn(reason);
}

void Interpreter::count_action() {
    const VmLimits& limits = m_vm.limits();
    if (++m_actions > limits.max_actions_per_run)
        throw RunAborted{"A script ran more than " + std::to_string(limits.max_actions_per_run) +
                         " actions without finishing; it was stopped."};
    if (m_actions % heap_check_interval == 0 && m_vm.heap().size() > limits.max_heap_cells)
        throw RunAborted{"A script made more than " + std::to_string(limits.max_heap_cells) +
                         " objects; it was stopped."};
}

void Interpreter::push(Activation&, Value value) {
    if (m_stack.size() >= m_vm.limits().max_stack_size)
        throw RunAborted{"A script pushed more than " + std::to_string(m_vm.limits().max_stack_size) +
                         " values on the stack; it was stopped."};
    m_stack.push_back(std::move(value));
}

Value Interpreter::pop(Activation& frame) {
    // An empty stack gives undefined, as in the reference player.
    if (m_stack.size() <= frame.stack_base) return Value();
    Value value = std::move(m_stack.back());
    m_stack.pop_back();
    return value;
}

std::vector<Value> Interpreter::pop_arguments(Activation& frame) {
    return pop_values(frame, m_vm.to_number(pop(frame), frame.version));
}

std::vector<Value> Interpreter::pop_values(Activation& frame, double count) {
    // More values than the stack holds are undefined, but never many more.
    std::size_t wanted = count > 0 ? static_cast<std::size_t>(std::min(count, 1e9)) : 0;
    wanted = std::min(wanted, std::max(depth(frame), std::size_t{0}) + 256);
    std::vector<Value> args;
    args.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i)
        args.push_back(pop(frame));
    return args;
}

void Interpreter::jump(Activation& frame, std::size_t from, std::int16_t offset) {
    auto target = static_cast<std::ptrdiff_t>(from) + offset;
    if (target < static_cast<std::ptrdiff_t>(frame.code.begin) ||
        target > static_cast<std::ptrdiff_t>(frame.code.end)) {
        m_vm.warn("A script jumped outside its action block; the block ends there.");
        frame.pc = frame.code.end;
        return;
    }
    frame.pc = static_cast<std::size_t>(target);
}

void Interpreter::execute(Activation& frame) {
    FrameScope frame_scope(*this, frame);
    const std::vector<std::uint8_t>& bytes = *frame.code.bytes;
    for (;;) {
        if (!leave_regions(frame)) return;
        if (frame.pc >= frame.code.end) return;
        count_action();
        std::size_t at = frame.pc;
        std::uint8_t code = bytes[at];
        if (code == 0) return;
        std::size_t next = at + 1;
        std::span<const std::uint8_t> body;
        if (swf::action_has_body(code)) {
            if (at + 3 > frame.code.end) {
                m_vm.warn("An action runs past the end of its block; the block ends there.");
                return;
            }
            std::size_t length = bytes[at + 1] | (bytes[at + 2] << 8);
            next = at + 3 + length;
            if (next > frame.code.end) {
                m_vm.warn("An action runs past the end of its block; the block ends there.");
                return;
            }
            body = std::span<const std::uint8_t>(bytes.data() + at + 3, length);
        }
        frame.pc = next;
        try {
            execute_action(frame, code, body, next);
        } catch (const ScriptThrow& thrown) {
            if (!handle_throw(frame, thrown.value)) throw;
        }
        if (frame.result) return;
        if (frame.ends_with_clip && frame.original_target->as_clip()->code_stops()) return;
    }
}

// Closes the with and try regions the program counter has left, running finally bodies as due.
// False when the frame must stop (a return or throw finished inside a finally body).
bool Interpreter::leave_regions(Activation& frame) {
    while (!frame.regions.empty()) {
        ActionRegion& region = frame.regions.back();
        std::size_t pc = frame.pc;
        if (region.kind == ActionRegion::Kind::with) {
            if (pc >= region.begin && pc < region.body_end) return true;
            frame.scope = region.scope;
            frame.regions.pop_back();
            continue;
        }
        switch (region.phase) {
        case ActionRegion::Phase::body:
            if (pc >= region.begin && pc < region.body_end) return true;
            if (pc == region.body_end) {
                // The try body finished: skip the catch body, run the finally body.
                if (region.has_finally) {
                    region.phase = ActionRegion::Phase::finally_body;
                    frame.pc = region.catch_end;
                    continue;
                }
                frame.pc = region.finally_end;
            }
            frame.scope = region.scope;
            frame.regions.pop_back();
            continue;
        case ActionRegion::Phase::catch_body:
            if (pc >= region.body_end && pc < region.catch_end) return true;
            if (pc == region.catch_end && region.has_finally) {
                region.phase = ActionRegion::Phase::finally_body;
                continue;
            }
            if (pc == region.catch_end) frame.pc = region.finally_end;
            frame.scope = region.scope;
            frame.regions.pop_back();
            continue;
        case ActionRegion::Phase::finally_body: {
            if (pc >= region.catch_end && pc < region.finally_end) return true;
            std::optional<Value> pending_throw = std::move(region.pending_throw);
            std::optional<Value> pending_return = std::move(region.pending_return);
            frame.scope = region.scope;
            frame.regions.pop_back();
            if (pc != region.finally_end)
                continue; // jumped out of the finally body: what was pending is dropped
            if (pending_throw) {
                if (!handle_throw(frame, *pending_throw)) throw ScriptThrow{*pending_throw};
                continue;
            }
            if (pending_return) {
                do_return(frame, std::move(*pending_return));
                if (frame.result) return false;
            }
            continue;
        }
        }
    }
    return true;
}

// Finds the innermost try region that takes `thrown`; false when none in this frame does.
bool Interpreter::handle_throw(Activation& frame, const Value& thrown) {
    while (!frame.regions.empty()) {
        ActionRegion& region = frame.regions.back();
        if (region.kind == ActionRegion::Kind::with) {
            frame.scope = region.scope;
            frame.regions.pop_back();
            continue;
        }
        frame.scope = region.scope;
        if (region.phase == ActionRegion::Phase::body && region.has_catch) {
            region.phase = ActionRegion::Phase::catch_body;
            frame.pc = region.body_end;
            if (region.catch_register) {
                if (*region.catch_register < frame.registers.size())
                    frame.registers[*region.catch_register] = thrown;
            } else {
                set_variable(frame, region.catch_name, thrown);
            }
            return true;
        }
        if (region.phase != ActionRegion::Phase::finally_body && region.has_finally) {
            region.phase = ActionRegion::Phase::finally_body;
            region.pending_throw = thrown;
            region.pending_return.reset();
            frame.pc = region.catch_end;
            return true;
        }
        frame.regions.pop_back();
    }
    return false;
}

// A return runs the finally bodies of the try regions it leaves first.
void Interpreter::do_return(Activation& frame, Value result) {
    while (!frame.regions.empty()) {
        ActionRegion& region = frame.regions.back();
        if (region.kind == ActionRegion::Kind::try_catch && region.has_finally &&
            region.phase != ActionRegion::Phase::finally_body) {
            region.phase = ActionRegion::Phase::finally_body;
            region.pending_return = std::move(result);
            region.pending_throw.reset();
            frame.scope = region.scope;
            frame.pc = region.catch_end;
            return;
        }
        frame.scope = region.scope;
        frame.regions.pop_back();
    }
    frame.result = std::move(result);
}

void Interpreter::execute_action(Activation& frame, std::uint8_t code, std::span<const std::uint8_t> body,
                                 std::size_t next) {
    const int version = frame.version;
    Object* timeline = acting_timeline(frame);
    ClipInterface* clip = timeline ? timeline->as_clip() : nullptr;
    BodyReader reader(body);
    auto number = [&](const Value& value) { return m_vm.to_number(value, version); };
    auto text = [&](const Value& value) { return m_vm.to_string(value, version); };
    // Arithmetic converts its left operand first.
    auto binary_numbers = [&](auto operation) {
        Value right = pop(frame);
        Value left = pop(frame);
        double a = number(left);
        double b = number(right);
        push(frame, Value(operation(a, b)));
    };
    auto binary_integers = [&](auto operation) {
        Value b = pop(frame);
        Value a = pop(frame);
        push(frame, Value(static_cast<double>(operation(to_int32(number(a)), number(b)))));
    };

    switch (static_cast<ActionCode>(code)) {
    // --- SWF 3: timeline control ---
    case ActionCode::next_frame:
        if (clip) clip->next_frame();
        break;
    case ActionCode::previous_frame:
        if (clip) clip->previous_frame();
        break;
    case ActionCode::play:
        if (clip) clip->play();
        break;
    case ActionCode::stop:
        if (clip) clip->stop();
        break;
    case ActionCode::toggle_quality:
        if (clip) clip->toggle_quality();
        break;
    case ActionCode::stop_sounds:
        if (clip) clip->stop_sounds();
        break;
    case ActionCode::goto_frame:
        if (clip) clip->goto_frame(reader.u16(), false);
        break;
    case ActionCode::goto_label:
        if (clip) clip->goto_label(reader.string(), false);
        break;
    case ActionCode::get_url: {
        std::string url = reader.string();
        std::string window = reader.string();
        get_url(frame, url, window, 0);
        break;
    }
    case ActionCode::wait_for_frame: {
        std::uint16_t wanted = reader.u16();
        std::uint8_t skip = reader.u8();
        if (clip && !frame_loaded(*clip, wanted)) skip_actions(frame, skip);
        break;
    }
    case ActionCode::wait_for_frame2: {
        std::uint8_t skip = reader.u8();
        Value wanted = pop(frame);
        if (!clip) break;
        if (!frame_loaded(frame, *clip, wanted)) skip_actions(frame, skip);
        break;
    }
    case ActionCode::set_target:
        set_target(frame, reader.string());
        break;
    case ActionCode::set_target2: {
        // A clip is taken by its path (so a clip that replaced it under the same name is found);
        // undefined (a name that was not found) as the script's own timeline; anything else by its
        // string.
        Value target = pop(frame);
        Object* object = target.object_or_null();
        ClipInterface* named = object ? object->as_clip() : nullptr;
        set_target(frame, named                   ? named->target_path()
                          : target.is_undefined() ? std::string()
                                                  : text(target));
        break;
    }

    // --- SWF 4: stack, arithmetic, strings ---
    case ActionCode::push:
        execute_push(frame, body);
        break;
    case ActionCode::pop:
        pop(frame);
        break;
    case ActionCode::add:
        binary_numbers([](double a, double b) { return a + b; });
        break;
    case ActionCode::subtract:
        binary_numbers([](double a, double b) { return a - b; });
        break;
    case ActionCode::multiply:
        binary_numbers([](double a, double b) { return a * b; });
        break;
    case ActionCode::divide: {
        double b = number(pop(frame));
        double a = number(pop(frame));
        if (b == 0 && version < 5)
            push(frame, Value("#ERROR#"));
        else
            push(frame, Value(a / b));
        break;
    }
    case ActionCode::modulo: {
        double b = number(pop(frame));
        double a = number(pop(frame));
        push(frame, Value(std::fmod(a, b)));
        break;
    }
    case ActionCode::equals: {
        double b = number(pop(frame));
        double a = number(pop(frame));
        push(frame, Value(a == b));
        break;
    }
    case ActionCode::less: {
        double b = number(pop(frame));
        double a = number(pop(frame));
        push(frame, Value(a < b));
        break;
    }
    case ActionCode::logical_and: {
        bool b = to_boolean(pop(frame), version);
        bool a = to_boolean(pop(frame), version);
        push(frame, Value(a && b));
        break;
    }
    case ActionCode::logical_or: {
        bool b = to_boolean(pop(frame), version);
        bool a = to_boolean(pop(frame), version);
        push(frame, Value(a || b));
        break;
    }
    case ActionCode::logical_not:
        push(frame, Value(!to_boolean(pop(frame), version)));
        break;
    case ActionCode::string_equals: {
        std::string b = text(pop(frame));
        std::string a = text(pop(frame));
        push(frame, Value(a == b));
        break;
    }
    case ActionCode::string_less: {
        std::string b = text(pop(frame));
        std::string a = text(pop(frame));
        push(frame, Value(a < b));
        break;
    }
    case ActionCode::string_greater: {
        std::string b = text(pop(frame));
        std::string a = text(pop(frame));
        push(frame, Value(a > b));
        break;
    }
    case ActionCode::string_length:
    case ActionCode::mb_string_length: {
        std::string value = text(pop(frame));
        bool characters = version >= 6 || code == static_cast<std::uint8_t>(ActionCode::mb_string_length);
        push(frame, Value(static_cast<double>(characters ? utf8::length(value) : value.size())));
        break;
    }
    case ActionCode::string_add: {
        std::string b = text(pop(frame));
        std::string a = text(pop(frame));
        push(frame, Value(m_vm.checked_string(a + b)));
        break;
    }
    case ActionCode::string_extract:
    case ActionCode::mb_string_extract: {
        double count = number(pop(frame));
        double index = number(pop(frame));
        std::string value = text(pop(frame));
        bool characters = version >= 6 || code == static_cast<std::uint8_t>(ActionCode::mb_string_extract);
        std::size_t length = characters ? utf8::length(value) : value.size();
        // 1-based; an index before the first character starts at it, a negative count takes the rest.
        double start = std::max(0.0, to_integer(index) - 1);
        double taken = std::isnan(count) || count < 0 ? static_cast<double>(length) : to_integer(count);
        auto first = static_cast<std::size_t>(std::min(start, static_cast<double>(length)));
        auto span = static_cast<std::size_t>(std::min(taken, static_cast<double>(length - first)));
        push(frame, Value(characters ? utf8::substring(value, first, span) : value.substr(first, span)));
        break;
    }
    case ActionCode::to_integer:
        push(frame, Value(static_cast<double>(to_int32(number(pop(frame))))));
        break;
    case ActionCode::char_to_ascii:
    case ActionCode::mb_char_to_ascii: {
        std::string value = text(pop(frame));
        bool characters = version >= 6 || code == static_cast<std::uint8_t>(ActionCode::mb_char_to_ascii);
        double result = value.empty() ? 0.0
                        : characters  ? static_cast<double>(utf8::first_code_point(value))
                                      : static_cast<double>(static_cast<unsigned char>(value[0]));
        push(frame, Value(result));
        break;
    }
    case ActionCode::ascii_to_char:
    case ActionCode::mb_ascii_to_char: {
        std::uint32_t value = to_uint32(number(pop(frame)));
        bool characters = version >= 6 || code == static_cast<std::uint8_t>(ActionCode::mb_ascii_to_char);
        if (characters)
            push(frame, Value(value == 0 ? std::string() : utf8::encode(value & 0x1FFFFF)));
        else
            push(frame, Value(std::string(1, static_cast<char>(value & 0xFF))));
        break;
    }
    case ActionCode::jump:
        jump(frame, next, static_cast<std::int16_t>(reader.u16()));
        break;
    case ActionCode::if_true: {
        auto offset = static_cast<std::int16_t>(reader.u16());
        if (to_boolean(pop(frame), version)) jump(frame, next, offset);
        break;
    }
    case ActionCode::call: {
        Value where = pop(frame);
        call_frame(frame, where);
        break;
    }
    case ActionCode::get_variable: {
        Value name = pop(frame);
        push(frame, get_variable(frame, text(name)));
        break;
    }
    case ActionCode::set_variable: {
        Value value = pop(frame);
        std::string name = text(pop(frame));
        set_variable(frame, name, value);
        break;
    }
    case ActionCode::get_url2: {
        std::uint8_t flags = reader.u8();
        Value window = pop(frame);
        Value url = pop(frame);
        get_url(frame, text(url), text(window), flags);
        break;
    }
    case ActionCode::goto_frame2: {
        std::uint8_t flags = reader.u8();
        std::uint16_t bias = (flags & 0x2) ? reader.u16() : 0;
        Value where = pop(frame);
        goto_frame2(frame, where, (flags & 0x1) != 0, bias);
        break;
    }
    case ActionCode::get_property: {
        int index = property_index(number(pop(frame)));
        Value target = pop(frame);
        Object* object = resolve_property_target(frame, target);
        std::string_view name = display_property_name(index);
        push(frame, object && !name.empty() ? m_vm.get_member(object, name, version) : Value());
        break;
    }
    case ActionCode::set_property: {
        Value value = pop(frame);
        int index = property_index(number(pop(frame)));
        Value target = pop(frame);
        Object* object = resolve_property_target(frame, target);
        std::string_view name = display_property_name(index);
        if (object && !name.empty()) m_vm.set_member(object, name, value, version);
        break;
    }
    case ActionCode::clone_sprite: {
        int depth_value = clamp_to_int(number(pop(frame)));
        std::string name = text(pop(frame));
        Value source = pop(frame);
        Object* object = resolve_target_value(frame, source);
        if (ClipInterface* source_clip = object ? object->as_clip() : nullptr)
            source_clip->duplicate(name, depth_value);
        else if (object)
            object->clone_display(name, depth_value);
        break;
    }
    case ActionCode::remove_sprite: {
        Object* object = resolve_target_value(frame, pop(frame));
        if (ClipInterface* removed = object ? object->as_clip() : nullptr) removed->remove();
        break;
    }
    case ActionCode::start_drag: {
        Value target = pop(frame);
        bool lock_center = to_boolean(pop(frame), version);
        bool constrained = to_boolean(pop(frame), version);
        std::optional<DragBounds> bounds;
        if (constrained) {
            DragBounds box;
            box.bottom = number(pop(frame));
            box.right = number(pop(frame));
            box.top = number(pop(frame));
            box.left = number(pop(frame));
            bounds = box;
        }
        Object* object = resolve_target_value(frame, target);
        if (ClipInterface* dragged = object ? object->as_clip() : nullptr)
            dragged->start_drag(lock_center, bounds);
        break;
    }
    case ActionCode::end_drag:
        if (clip) clip->end_drag();
        break;
    case ActionCode::trace: {
        // The log gets a line break for every carriage return, as the reference player writes it.
        Value value = pop(frame);
        std::string line = value.is_undefined() ? std::string("undefined") : text(value);
        std::replace(line.begin(), line.end(), '\r', '\n');
        m_vm.host().log.trace(line);
        break;
    }
    case ActionCode::get_time:
        push(frame, Value(std::floor(m_vm.elapsed_ms())));
        break;
    case ActionCode::random_number: {
        double limit = number(pop(frame));
        push(frame, Value(random_below(limit)));
        break;
    }

    // --- SWF 5: objects and functions ---
    case ActionCode::constant_pool: {
        auto pool = std::make_shared<std::vector<std::string>>();
        std::uint16_t count = reader.u16();
        for (std::uint16_t i = 0; i < count && !reader.at_end(); ++i)
            pool->push_back(reader.string());
        frame.constants = std::move(pool);
        break;
    }
    case ActionCode::define_function:
    case ActionCode::define_function2: {
        std::size_t after = next;
        bool version2 = code == static_cast<std::uint8_t>(ActionCode::define_function2);
        define_function(frame, body, next, version2, after);
        frame.pc = after;
        break;
    }
    case ActionCode::call_function: {
        std::string name = text(pop(frame));
        std::vector<Value> args = pop_arguments(frame);
        push(frame, call_named_function(frame, name, args));
        break;
    }
    case ActionCode::call_method: {
        Value name = pop(frame);
        Value object = pop(frame);
        std::vector<Value> args = pop_arguments(frame);
        push(frame, call_method(frame, object, name, args));
        break;
    }
    case ActionCode::return_value:
        do_return(frame, pop(frame));
        break;
    case ActionCode::define_local: {
        Value value = pop(frame);
        std::string name = text(pop(frame));
        define_local_in_with(frame, name, value);
        break;
    }
    case ActionCode::define_local2: {
        std::string name = text(pop(frame));
        // Declares without a value, unless the name is there already (inherited counts).
        Object* holder = frame.locals ? frame.locals : frame.target;
        if (holder && !has_member(holder, name, version)) define_local(frame, name, Value());
        break;
    }
    case ActionCode::delete_member: {
        std::string name = text(pop(frame));
        Value object = pop(frame);
        Object* holder = object.object_or_null();
        push(frame, Value(holder != nullptr && holder->remove_own(name, version)));
        break;
    }
    case ActionCode::delete_variable: {
        std::string name = text(pop(frame));
        push(frame, Value(delete_variable(frame, name)));
        break;
    }
    case ActionCode::enumerate: {
        std::string name = text(pop(frame));
        enumerate(frame, get_variable(frame, name));
        break;
    }
    case ActionCode::enumerate2:
        enumerate(frame, pop(frame));
        break;
    case ActionCode::equals2: {
        Value b = pop(frame);
        Value a = pop(frame);
        push(frame, Value(loosely_equal(m_vm, a, b, version)));
        break;
    }
    case ActionCode::strict_equals: {
        Value b = pop(frame);
        Value a = pop(frame);
        push(frame, Value(strictly_equal(a, b)));
        break;
    }
    case ActionCode::less2: {
        Value b = pop(frame);
        Value a = pop(frame);
        push(frame, less_than(m_vm, a, b, version));
        break;
    }
    case ActionCode::greater: {
        Value b = pop(frame);
        Value a = pop(frame);
        push(frame, less_than(m_vm, b, a, version));
        break;
    }
    case ActionCode::add2: {
        Value b = pop(frame);
        Value a = pop(frame);
        push(frame, add_values(m_vm, a, b, version));
        break;
    }
    case ActionCode::get_member: {
        Value name = pop(frame);
        Value object = pop(frame);
        push(frame, m_vm.get_member(object, text(name), version));
        break;
    }
    case ActionCode::set_member: {
        Value value = pop(frame);
        Value name = pop(frame);
        Value object = pop(frame);
        m_vm.set_member(object, text(name), value, version);
        break;
    }
    case ActionCode::init_array: {
        // A count no array can have (negative, 2^31 and up) makes undefined and takes nothing more.
        double count = number(pop(frame));
        if (std::isnan(count) || count < 0 || count >= 2147483648.0) {
            push(frame, Value());
            break;
        }
        std::vector<Value> elements = pop_values(frame, count);
        push(frame, Value(m_vm.new_array(elements)));
        break;
    }
    case ActionCode::init_object: {
        double count = number(pop(frame));
        std::size_t pairs = count > 0 ? static_cast<std::size_t>(std::min(count, 1e9)) : 0;
        pairs = std::min(pairs, depth(frame) / 2 + 1);
        Object* object = m_vm.new_object();
        for (std::size_t i = 0; i < pairs; ++i) {
            Value value = pop(frame);
            std::string name = text(pop(frame));
            m_vm.set_member(object, name, value, version);
        }
        push(frame, Value(object));
        break;
    }
    case ActionCode::new_object: {
        std::string name = text(pop(frame));
        std::vector<Value> args = pop_arguments(frame);
        Value constructor = get_variable(frame, name);
        push(frame, construct(constructor.object_or_null(), args, version));
        break;
    }
    case ActionCode::new_method: {
        Value name = pop(frame);
        Value object = pop(frame);
        std::vector<Value> args = pop_arguments(frame);
        Value constructor = name.is_undefined() || (name.is_string() && name.as_string().empty())
                                ? object
                                : m_vm.get_member(object, text(name), version);
        push(frame, construct(constructor.object_or_null(), args, version));
        break;
    }
    case ActionCode::type_of:
        push(frame, Value(type_of(pop(frame))));
        break;
    case ActionCode::target_path: {
        Value value = pop(frame);
        Object* object = value.object_or_null();
        ClipInterface* target_clip = object ? object->as_clip() : nullptr;
        Object* now = target_clip ? referent(object) : nullptr;
        push(frame, target_clip ? Value(now ? now->as_clip()->target_path() : std::string()) : Value());
        break;
    }
    case ActionCode::with_block: {
        std::uint16_t size = reader.u16();
        Value object = pop(frame);
        enter_with(frame, object.object_or_null(), next, size);
        break;
    }
    case ActionCode::to_number:
        push(frame, Value(number(pop(frame))));
        break;
    case ActionCode::to_string:
        push(frame, Value(text(pop(frame))));
        break;
    case ActionCode::push_duplicate: {
        Value top = pop(frame);
        push(frame, top);
        push(frame, top);
        break;
    }
    case ActionCode::stack_swap: {
        Value a = pop(frame);
        Value b = pop(frame);
        push(frame, a);
        push(frame, b);
        break;
    }
    case ActionCode::store_register: {
        std::uint8_t index = reader.u8();
        Value top = pop(frame);
        if (index < frame.registers.size()) frame.registers[index] = top;
        push(frame, top);
        break;
    }
    case ActionCode::increment:
        push(frame, Value(number(pop(frame)) + 1));
        break;
    case ActionCode::decrement:
        push(frame, Value(number(pop(frame)) - 1));
        break;
    case ActionCode::bit_and:
        binary_integers([](std::int32_t a, double b) { return a & to_int32(b); });
        break;
    case ActionCode::bit_or:
        binary_integers([](std::int32_t a, double b) { return a | to_int32(b); });
        break;
    case ActionCode::bit_xor:
        binary_integers([](std::int32_t a, double b) { return a ^ to_int32(b); });
        break;
    case ActionCode::bit_lshift:
        binary_integers([](std::int32_t a, double b) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (to_uint32(b) & 31));
        });
        break;
    case ActionCode::bit_rshift:
        binary_integers([](std::int32_t a, double b) { return a >> (to_uint32(b) & 31); });
        break;
    case ActionCode::bit_urshift: {
        double b = number(pop(frame));
        double a = number(pop(frame));
        push(frame, Value(static_cast<double>(to_uint32(a) >> (to_uint32(b) & 31))));
        break;
    }

    // --- SWF 6 and 7 ---
    case ActionCode::instance_of: {
        Value constructor = pop(frame);
        Value object = pop(frame);
        push(frame, Value(instance_of(object, constructor, version)));
        break;
    }
    case ActionCode::extends: {
        Value superclass = pop(frame);
        Value subclass = pop(frame);
        extend(frame, subclass.object_or_null(), superclass.object_or_null());
        break;
    }
    case ActionCode::cast_op: {
        Value object = pop(frame);
        Value constructor = pop(frame);
        push(frame, cast(object, constructor, version));
        break;
    }
    case ActionCode::implements_op: {
        Value constructor = pop(frame);
        std::vector<Value> interfaces = pop_arguments(frame);
        implement(frame, constructor.object_or_null(), interfaces);
        break;
    }
    case ActionCode::try_block:
        enter_try(frame, body, next);
        break;
    case ActionCode::throw_error:
        throw ScriptThrow{pop(frame)};

    default:
        // Unknown actions are skipped, as the reference player does.
        break;
    }
}

} // namespace mv::engine::avm1
