// The actions that carry structured bodies: Push's typed values, With and Try regions, the
// enumerations of for..in, and WaitForFrame's skipping.
#include "avm1/interpreter.h"

#include "avm1/enumeration.h"
#include "avm1/object.h"
#include "avm1/scope.h"
#include "avm1/vm.h"
#include "mv/swf/action_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace mv::engine::avm1 {

// Decodes the bodies of actions and leaves the outcome in the frame: values on the stack, an entry
// in `regions`, a new scope or a moved `pc`. The with and try methods don't run their blocks; they
// only record where each part ends, and the code carries on from the same `pc`. Sizes read from
// the bytecode are clamped to `frame.code.end`, so a block can't claim code past its own function
// or script. Malformed input raises no error: a cut-off push keeps the values already pushed, and
// a try header that is too short records nothing.
void Interpreter::execute_push(Activation& frame, std::span<const std::uint8_t> body) {
    std::size_t at = 0;
    auto need = [&](std::size_t count) { return at + count <= body.size(); };
    while (at < body.size()) {
        std::uint8_t type = body[at++];
        switch (type) {
        case 0: { // string
            // A string with no terminator takes the rest of the body. The `min` below steps over
            // the zero byte without moving `at` past the end.
            std::size_t end = at;
            while (end < body.size() && body[end] != 0)
                ++end;
            push(frame, Value(std::string(reinterpret_cast<const char*>(body.data()) + at, end - at)));
            at = std::min(end + 1, body.size());
            break;
        }
        case 1: { // float
            if (!need(4)) return;
            // The top byte is made unsigned before its shift, since a promoted byte is a signed
            // int and 24 places would reach the sign bit. Bytes 00 00 80 3F give 0x3F800000, which
            // is 1.0.
            std::uint32_t bits = body[at] | (body[at + 1] << 8) | (body[at + 2] << 16) |
                                 (static_cast<std::uint32_t>(body[at + 3]) << 24);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            push(frame, Value(static_cast<double>(value)));
            at += 4;
            break;
        }
        case 2:
            push(frame, Value::null());
            break;
        case 3:
            push(frame, Value());
            break;
        case 4: { // register
            if (!need(1)) return;
            std::uint8_t index = body[at++];
            // A register the frame lacks still pushes undefined, so the stack holds as many values
            // as the script counted on.
            push(frame, index < frame.registers.size() ? frame.registers[index] : Value());
            break;
        }
        case 5: // boolean
            if (!need(1)) return;
            push(frame, Value(body[at++] != 0));
            break;
        case 6: { // double: the high 32 bits first, each half little-endian
            if (!need(8)) return;
            auto word = [&](std::size_t i) {
                return static_cast<std::uint64_t>(body[i] | (body[i + 1] << 8) | (body[i + 2] << 16) |
                                                  (static_cast<std::uint32_t>(body[i + 3]) << 24));
            };
            // For 1.0 the bytes are 00 00 F0 3F 00 00 00 00: the first word is 0x3FF00000 and goes
            // to the top, the second is 0.
            std::uint64_t bits = (word(at) << 32) | word(at + 4);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            push(frame, Value(value));
            at += 8;
            break;
        }
        case 7: { // integer
            if (!need(4)) return;
            std::uint32_t bits = body[at] | (body[at + 1] << 8) | (body[at + 2] << 16) |
                                 (static_cast<std::uint32_t>(body[at + 3]) << 24);
            // The cast to a signed type comes first, so FF FF FF FF becomes -1 and not 4294967295.
            push(frame, Value(static_cast<double>(static_cast<std::int32_t>(bits))));
            at += 4;
            break;
        }
        case 8:   // constant, 8-bit index
        case 9: { // constant, 16-bit index
            std::size_t width = type == 8 ? 1 : 2;
            if (!need(width)) return;
            std::size_t index = type == 8 ? body[at] : (body[at] | (body[at + 1] << 8));
            at += width;
            if (frame.constants && index < frame.constants->size())
                push(frame, Value((*frame.constants)[index]));
            else
                push(frame, Value());
            break;
        }
        default:
            // An unknown type ends the push: its size is unknown.
            return;
        }
    }
}

void Interpreter::enter_with(Activation& frame, Object* object, std::size_t body_start, std::size_t size) {
    std::size_t end = std::min(body_start + size, frame.code.end);
    // Only with regions count towards the limit; try regions open in the same frame don't.
    int withs =
        static_cast<int>(std::count_if(frame.regions.begin(), frame.regions.end(), [](const ActionRegion& r) {
            return r.kind == ActionRegion::Kind::with;
        }));
    if (!object || withs >= m_vm.limits().max_with_depth) {
        // Nothing to look names up in (or too deep): the body runs in the scope it is in.
        if (object) m_vm.warn("Too many nested with blocks; the innermost one is ignored.");
        return;
    }
    ActionRegion region;
    region.kind = ActionRegion::Kind::with;
    region.begin = body_start;
    region.body_end = end;
    // The outer scope is stored before `frame.scope` is replaced below, so that the region knows
    // the chain in force outside the block.
    region.scope = frame.scope;
    frame.regions.push_back(region);
    frame.scope = m_vm.heap().make<Scope>(Scope::Kind::with, object, frame.scope);
}

void Interpreter::enter_try(Activation& frame, std::span<const std::uint8_t> body, std::size_t body_start) {
    // Seven bytes hold the flags and three 16-bit sizes; the catch variable follows them.
    if (body.size() < 7) return;
    std::uint8_t flags = body[0];
    std::size_t try_size = body[1] | (body[2] << 8);
    std::size_t catch_size = body[3] | (body[4] << 8);
    std::size_t finally_size = body[5] | (body[6] << 8);
    ActionRegion region;
    region.kind = ActionRegion::Kind::try_catch;
    region.begin = body_start;
    // Each part starts where the one before it ends. With a start of 100 and sizes 20, 10 and 5
    // the ends are 120, 130 and 135; if the code stops at 125, the last two are both 125.
    region.body_end = std::min(body_start + try_size, frame.code.end);
    region.catch_end = std::min(region.body_end + catch_size, frame.code.end);
    region.finally_end = std::min(region.catch_end + finally_size, frame.code.end);
    region.has_catch = (flags & 0x1) != 0;
    region.has_finally = (flags & 0x2) != 0;
    // This bit chooses where the thrown value goes: a register number in one byte, or a variable
    // name ending in zero.
    if (flags & 0x4) {
        region.catch_register = body.size() > 7 ? body[7] : 0;
    } else {
        std::size_t end = 7;
        while (end < body.size() && body[end] != 0)
            ++end;
        region.catch_name.assign(reinterpret_cast<const char*>(body.data()) + 7, end - 7);
    }
    region.scope = frame.scope;
    frame.regions.push_back(std::move(region));
}

void Interpreter::enumerate(Activation& frame, const Value& value) {
    // The names sit on an undefined end mark (compiled loops test it with `== null`).
    push(frame, Value());
    Object* object = value.object_or_null();
    // A value that isn't an object leaves just the end mark, so the loop finishes without a pass.
    if (!object) return;
    std::vector<std::string> names = enumerable_names(*object, frame.version);
    // for..in pops the names off the stack: the last pushed comes first.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        push(frame, Value(std::move(*it)));
}

void Interpreter::skip_actions(Activation& frame, int count) {
    const std::vector<std::uint8_t>& bytes = *frame.code.bytes;
    // Counts whole actions, not bytes, and stops early at the end of the code.
    for (int i = 0; i < count && frame.pc < frame.code.end; ++i) {
        std::uint8_t code = bytes[frame.pc];
        if (!swf::action_has_body(code)) {
            frame.pc += 1;
            continue;
        }
        // An action with a body has a three-byte header: its code and a 16-bit length. At `pc` 10
        // a length of 4 leads to 17.
        if (frame.pc + 3 > frame.code.end) {
            frame.pc = frame.code.end;
            return;
        }
        frame.pc =
            std::min(frame.pc + 3 + (bytes[frame.pc + 1] | (bytes[frame.pc + 2] << 8)), frame.code.end);
    }
}

double Interpreter::random_below(double limit) {
    // Written as a negation so that NaN also gives 0.
    if (!(limit > 0) || limit > 2147483647.0) return 0;
    // The limit loses its fraction first: 5.7 with a random value of 0.5 gives floor(0.5 * 5) = 2.
    return std::floor(m_vm.random() * std::floor(limit));
}

} // namespace mv::engine::avm1
