#include "player/script_input.h"

#include "mv/engine/button.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/movie_clip.h"
#include "player/button_object.h"
#include "player/clip_object.h"
#include "player/key_codes.h"
#include "player/mouse_tracker.h"
#include "player/movie_scripts.h"
#include "player/text_editor.h"
#include "player/text_field_object.h"

#include <span>
#include <type_traits>

namespace mv::engine {

namespace {

using avm1::Value;

constexpr int caps_lock_code = 20;
constexpr int num_lock_code = 144;
constexpr int tab_code = 9;
constexpr int shift_code = 16;

void broadcast(avm1::Vm& vm, const char* object_name, std::span<const Value> message) {
    Value object = vm.get_member(Value(&vm.global()), object_name);
    if (avm1::Object* broadcaster = object.object_or_null())
        vm.call_method(*broadcaster, "broadcastMessage", message);
}

bool key_event(MovieScripts& scripts, const Key& key, bool down) {
    avm1::Vm& vm = scripts.vm();
    KeyCodes codes = key_codes(key);
    avm1::InputState& input = vm.input();
    if (down) {
        input.keys_down.insert(codes.code);
        if (codes.code == caps_lock_code) input.caps_lock = !input.caps_lock;
        if (codes.code == num_lock_code) input.num_lock = !input.num_lock;
    } else {
        input.keys_down.erase(codes.code);
    }
    input.last_key_code = codes.code;
    input.last_ascii = codes.ascii;
    Value message[] = {Value(down ? "onKeyDown" : "onKeyUp")};
    broadcast(vm, "Key", message);
    scripts.queue_input_event(down ? MovieScripts::Event::key_down : MovieScripts::Event::key_up);
    // A key that types a character reaches buttons and fields as its TextInput; the others here. A
    // button waiting for the key takes it from the focused field.
    bool shift = input.keys_down.contains(shift_code);
    int press = key_press_code(codes.code, codes.ascii);
    bool taken = down && press > 0 && press < 32 && scripts.button_key_press(press);
    if (down && !taken) scripts.text_editor().key_down(key, shift);
    // Tab moves focus once the listeners have heard the key; Shift+Tab moves it back.
    if (down && codes.code == tab_code) scripts.focus().move(shift);
    return scripts.focus().focused() != nullptr;
}

// The Mouse listeners hear the pointer first; then the objects under it.
bool mouse_event(MovieScripts& scripts, double x, double y, const char* name) {
    avm1::Vm& vm = scripts.vm();
    vm.input().mouse_x = x;
    vm.input().mouse_y = y;
    Value message[] = {Value(name)};
    broadcast(vm, "Mouse", message);
    MouseTracker& mouse = scripts.mouse();
    swf::Point stage{x * swf::twips_per_pixel, y * swf::twips_per_pixel};
    std::string_view event = name;
    TextEditor& editor = scripts.text_editor();
    if (event == "onMouseDown") {
        mouse.press(stage);
        if (!mouse.hovered()) return editor.press(stage);
    } else if (event == "onMouseUp") {
        mouse.release(stage);
        editor.release();
    } else {
        mouse.move(stage);
        editor.drag(stage);
    }
    return mouse.hovered() != nullptr;
}

// The wheel: the Mouse listeners hear it with how many lines and the object under the pointer; a
// field there scrolls by as many lines.
bool mouse_wheel(MovieScripts& scripts, double lines) {
    avm1::Vm& vm = scripts.vm();
    swf::Point stage{vm.input().mouse_x * swf::twips_per_pixel, vm.input().mouse_y * swf::twips_per_pixel};
    std::shared_ptr<EditText> field = scripts.text_editor().field_under(stage, false);
    Value target;
    if (field) {
        target = Value(static_cast<avm1::Object*>(&scripts.object_of(*field)));
    } else if (DisplayObject* hovered = scripts.mouse().hovered()) {
        if (MovieClip* clip = hovered->as_movie_clip())
            target = Value(static_cast<avm1::Object*>(&scripts.object_of(*clip)));
        else if (hovered->kind() == DisplayKind::button)
            target = Value(static_cast<avm1::Object*>(&scripts.object_of(static_cast<Button&>(*hovered))));
    }
    Value message[] = {Value("onMouseWheel"), Value(lines), target};
    broadcast(vm, "Mouse", message);
    if (!field || !field->parent() || !field->mouse_wheel_enabled) return false;
    scripts.object_of(*field).wheel(lines);
    return true;
}

// A typed character: a button waiting for it takes it, else the focused field.
bool text_input(MovieScripts& scripts, char32_t c) {
    int press = c < 0x80 ? key_press_code(0, int(c)) : 0;
    if (press && scripts.button_key_press(press)) return true;
    return scripts.text_editor().type(c);
}

} // namespace

bool deliver_to_scripts(MovieScripts& scripts, const InputEvent& event) {
    return std::visit(
        [&](const auto& e) {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, KeyDown>) {
                return key_event(scripts, e.key, true);
            } else if constexpr (std::is_same_v<Event, KeyUp>) {
                return key_event(scripts, e.key, false);
            } else if constexpr (std::is_same_v<Event, MouseMove>) {
                return mouse_event(scripts, e.x, e.y, "onMouseMove");
            } else if constexpr (std::is_same_v<Event, MouseDown>) {
                // Only the main button reaches the movie.
                return e.button == MouseButton::left && mouse_event(scripts, e.x, e.y, "onMouseDown");
            } else if constexpr (std::is_same_v<Event, MouseUp>) {
                return e.button == MouseButton::left && mouse_event(scripts, e.x, e.y, "onMouseUp");
            } else if constexpr (std::is_same_v<Event, TextInput>) {
                return text_input(scripts, e.codepoint);
            } else if constexpr (std::is_same_v<Event, TextControl>) {
                return scripts.text_editor().command(e.command);
            } else if constexpr (std::is_same_v<Event, ImePreedit>) {
                scripts.text_editor().preedit(e.text);
                return scripts.focus().focused() != nullptr;
            } else if constexpr (std::is_same_v<Event, ClipboardText>) {
                scripts.text_editor().set_clipboard(e.text);
                return false;
            } else if constexpr (std::is_same_v<Event, MouseWheel>) {
                return mouse_wheel(scripts, e.lines);
            } else {
                return false;
            }
        },
        event);
}

} // namespace mv::engine
