#pragma once
// What the user does to a playing movie, as the host delivers it: the pointer in stage pixels, keys,
// typed text and focus. Text is UTF-8.
//
// A key that types a character is delivered as its KeyDown, then a TextInput with the character it
// typed (after a dead key, the composed one), then its KeyUp. Key listeners hear the keys; buttons'
// keyPress actions and the focused text field get the characters. Keys that type nothing (Backspace,
// the arrows, Enter...) edit the focused field from their KeyDown.

#include <cstdint>
#include <string>
#include <variant>

namespace mv::engine {

enum class MouseButton : std::uint8_t { left, right, middle };

// A key by name ("Tab", "Escape", "LeftShift", "Left", "Enter", ...) or by the character it types.
struct Key {
    std::string name;     // empty when `character` is set
    char32_t character{}; // the character a printable key types, or 0
};

struct MouseMove {
    double x = 0, y = 0;
};
struct MouseDown {
    double x = 0, y = 0;
    MouseButton button = MouseButton::left;
};
struct MouseUp {
    double x = 0, y = 0;
    MouseButton button = MouseButton::left;
};
struct MouseWheel {
    double lines = 0; // positive: away from the user
};
struct KeyDown {
    Key key;
};
struct KeyUp {
    Key key;
};
struct TextInput {
    char32_t codepoint{};
};
// An editing command for the focused text field ("Paste", "SelectAll", "MoveRight", ...).
struct TextControl {
    std::string command;
};
struct ImePreedit {
    std::string text; // the composition so far; empty ends it
};
struct ClipboardText {
    std::string text; // what the system clipboard now holds
};
struct FocusGained {};
struct FocusLost {};

using InputEvent = std::variant<MouseMove, MouseDown, MouseUp, MouseWheel, KeyDown, KeyUp, TextInput,
                                TextControl, ImePreedit, ClipboardText, FocusGained, FocusLost>;

} // namespace mv::engine
