// The actions that reach outside the virtual machine: frame jumps and the call action on clips, and
// getURL (pages, FSCommands, loading movies and variables).
#include "avm1/interpreter.h"

#include "avm1/clip_interface.h"
#include "avm1/conversions.h"
#include "avm1/object.h"
#include "avm1/target_paths.h"
#include "avm1/variable_loads.h"
#include "avm1/vm.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace mv::engine::avm1 {
namespace {

// Translates what a script says about frames, clips and addresses into calls on clips and on the
// host's navigator. `get_url` picks the receiver from the URL's prefix, the flag bits and the
// window name, in that order. The frame actions first settle which timeline is meant, then which
// frame; scripts count frames from 1, clips from 0, and the conversion happens here. A clip or
// frame that can't be found makes the action do nothing, while waiting for an unreadable frame
// counts as loaded.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && same_name(text.substr(0, prefix.size()), prefix, 6);
}

// A timeline that has finished loading answers WaitForFrame with "loaded" for every frame up to
// this one, whether or not it has that many.
constexpr std::int64_t kLastFrameReportedLoaded = 16000;

// A whole decimal number in `text`, wrapping at 32 bits as the player's integer parsing does.
std::optional<std::int32_t> whole_number(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Catches a lone minus sign as well as empty text.
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Unsigned arithmetic wraps without undefined behaviour: "4294967297" comes out as 1.
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

LoadRequest::Method load_method_of(std::uint8_t flags) {
    // Only the two low bits give the method; 0 and 3 both mean none. The higher bits are read
    // separately in `get_url`.
    switch (flags & 0x3) {
    case 1:
        return LoadRequest::Method::get;
    case 2:
        return LoadRequest::Method::post;
    default:
        return LoadRequest::Method::none;
    }
}

UrlRequest::Method url_method_of(std::uint8_t flags) {
    switch (flags & 0x3) {
    case 1:
        return UrlRequest::Method::get;
    case 2:
        return UrlRequest::Method::post;
    default:
        return UrlRequest::Method::none;
    }
}

} // namespace

void Interpreter::get_url(Activation& frame, const std::string& url, const std::string& window,
                          std::uint8_t flags) {
    constexpr std::string_view fs_command = "FSCommand:";
    if (starts_with_ignoring_case(url, fs_command)) {
        // For "FSCommand:quit" the command is "quit", and the window text travels along as its
        // argument.
        m_vm.host().navigator.fs_command(std::string_view(url).substr(fs_command.size()), window);
        return;
    }
    const bool load_variables = (flags & 0x80) != 0;
    const bool load_into_clip = (flags & 0x40) != 0;
    ClipInterface* current = frame.target ? frame.target->as_clip() : nullptr;
    std::optional<int> level = level_number(window, frame.version);

    // Tested before the clip flag, so flags of 0xC0 load variables and not a movie.
    if (load_variables) {
        Object* target = level ? (current ? current->level(*level) : nullptr) : resolve(frame, window);
        UrlRequest::Method method = url_method_of(flags);
        // The variables sent come from the timeline the script acts on, not from the object that
        // receives the answer.
        if (target)
            avm1::load_variables(m_vm, *target, url, method,
                                 frame.target ? timeline_variables(*frame.target, method, frame.version) : "",
                                 frame.version);
        return;
    }
    // A level name is enough by itself: the window "_level1" loads a movie even without the clip
    // flag.
    if (load_into_clip || level) {
        LoadRequest request;
        request.kind = load_variables ? LoadRequest::Kind::variables
                       : url.empty()  ? LoadRequest::Kind::unload
                                      : LoadRequest::Kind::movie;
        request.url = url;
        request.method = load_method_of(flags);
        if (level) {
            request.level = level;
            if (current) current->load(request);
            return;
        }
        Object* object = resolve(frame, window);
        if (ClipInterface* clip = object ? object->as_clip() : nullptr) clip->load(request);
        return;
    }

    UrlRequest request;
    request.url = url;
    request.target = window;
    request.method = url_method_of(flags);
    // After a failed setTarget there is no timeline, and the request goes out without variables.
    if (frame.target) request.variables = timeline_variables(*frame.target, request.method, frame.version);
    m_vm.host().navigator.get_url(request);
}

std::optional<std::size_t> Interpreter::frame_of(Activation& frame, ClipInterface* clip, const Value& where) {
    if (!clip) return std::nullopt;
    if (where.is_string()) {
        // A label wins over a number, so a frame labelled "5" is found before the fifth frame.
        if (auto labelled = clip->frame_of_label(where.as_string())) return labelled;
        double number = string_to_number(where.as_string(), frame.version);
        if (std::isnan(number)) return std::nullopt;
        // Text "5" gives index 4, and anything below 1 gives the first frame. The cap comes before
        // the cast because converting a double too large for the integer type is undefined.
        return number < 1 ? 0 : static_cast<std::size_t>(std::min(number, 1e9)) - 1;
    }
    double number = to_integer(m_vm.to_number(where, frame.version));
    return number < 1 ? 0 : static_cast<std::size_t>(std::min(number, 1e9)) - 1;
}

bool Interpreter::frame_loaded(const ClipInterface& clip, std::int64_t index) {
    // Frame 0 and below come in as negative indexes and need no waiting.
    if (index < 0) return true;
    std::size_t loaded = clip.frames_loaded();
    if (static_cast<std::uint64_t>(index) < loaded) return true;
    // With 10 frames all loaded, index 16000 is reported loaded and 16001 isn't. With only 4 of
    // the 10 loaded, index 4 has to wait.
    return loaded >= clip.total_frames() && index <= kLastFrameReportedLoaded;
}

bool Interpreter::frame_loaded(Activation& frame, const ClipInterface& clip, const Value& where) {
    // WaitForFrame2 reads its frame as text: a label, else a whole number counted from 1 (wrapping
    // at 32 bits). Anything else names no frame, and nothing is waited for.
    std::string text = m_vm.to_string(where, frame.version);
    if (auto labelled = clip.frame_of_label(text))
        return frame_loaded(clip, static_cast<std::int64_t>(*labelled));
    std::optional<std::int32_t> number = whole_number(text);
    if (!number) return true;
    // Subtracting as unsigned lets the smallest integer wrap to 2147483647, where signed
    // arithmetic would overflow.
    return frame_loaded(clip, static_cast<std::int32_t>(static_cast<std::uint32_t>(*number) - 1u));
}

Interpreter::FrameTarget Interpreter::frame_target(Activation& frame, const Value& where) {
    // Numbers count frames (wrapping at 32 bits); anything else is read as text, where "path:frame"
    // names a frame of another timeline.
    if (where.is_number() || where.is_boolean()) {
        double number = primitive_to_number(where, frame.version);
        // 4294967298 wraps to frame 2.
        return {live(frame, acting_timeline(frame)), Value(static_cast<double>(to_int32(number)))};
    }
    std::string text = m_vm.to_string(where, frame.version);
    // Splits at the last colon, since the path may contain colons too: "/a:b:3" is frame "3" of
    // "/a:b".
    if (auto colon = text.rfind(':'); colon != std::string::npos)
        return {resolve(frame, std::string_view(text).substr(0, colon)), Value(text.substr(colon + 1))};
    return {live(frame, acting_timeline(frame)), Value(std::move(text))};
}

void Interpreter::goto_frame2(Activation& frame, const Value& where, bool play, std::uint16_t bias) {
    auto [target, frame_value] = frame_target(frame, where);
    ClipInterface* clip = target ? target->as_clip() : nullptr;
    if (!clip) return;
    if (frame_value.is_string()) {
        // The bias is for numbers only; a jump to a label returns before it is added.
        if (clip->goto_label(frame_value.as_string(), play)) return;
        double number = string_to_number(frame_value.as_string(), frame.version);
        if (std::isnan(number)) return;
        frame_value = Value(number);
    }
    // Added before the shift to a zero-based index: frame 3 with a bias of 10 goes to index 12.
    double number = to_integer(m_vm.to_number(frame_value, frame.version)) + bias;
    clip->goto_frame(number < 1 ? 0 : static_cast<std::size_t>(std::min(number, 1e9)) - 1, play);
}

void Interpreter::call_frame(Activation& frame, const Value& where) {
    auto [target, frame_value] = frame_target(frame, where);
    ClipInterface* clip = target ? target->as_clip() : nullptr;
    // `frame_of` accepts a null clip, so both results can be checked together below.
    std::optional<std::size_t> number = frame_of(frame, clip, frame_value);
    if (!clip || !number) return;
    // The blocks run on the target's timeline, and this frame's `pc` stays put, so the calling
    // script resumes after the call.
    for (const ActionBlock& block : clip->frame_actions(*number))
        run(block, *target);
    // A script whose own clip left the stage ends with the frame it called, as in the reference player.
    ClipInterface* own = frame.original_target ? frame.original_target->as_clip() : nullptr;
    if (own && !own->on_stage()) frame.pc = frame.code.end;
}

} // namespace mv::engine::avm1
