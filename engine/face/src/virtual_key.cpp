#include "mv/face/virtual_key.h"

#include "win/user.h"

#include <string_view>

namespace mv::face {

namespace {

struct NamedKey {
    int virtual_key;
    std::string_view name;
};

constexpr NamedKey named_keys[] = {
    {VK_BACK, "Backspace"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_SHIFT, "Shift"},
    {VK_CONTROL, "Control"},
    {VK_MENU, "Alt"},
    {VK_PAUSE, "Pause"},
    {VK_CAPITAL, "CapsLock"},
    {VK_ESCAPE, "Escape"},
    {VK_PRIOR, "PageUp"},
    {VK_NEXT, "PageDown"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},
    {VK_NUMLOCK, "NumLock"},
    {VK_SCROLL, "ScrollLock"},
    {VK_LSHIFT, "LeftShift"},
    {VK_RSHIFT, "RightShift"},
    {VK_LCONTROL, "LeftControl"},
    {VK_RCONTROL, "RightControl"},
    {VK_LMENU, "LeftAlt"},
    {VK_RMENU, "RightAlt"},
};

constexpr std::string_view function_keys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                              "F7", "F8", "F9", "F10", "F11", "F12"};

// The punctuation keys of a US layout: the character without and with Shift.
struct PunctuationKey {
    int virtual_key;
    char plain, shifted;
};

constexpr PunctuationKey punctuation_keys[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};

// What the number keys type with Shift, from 0 to 9.
constexpr std::string_view shifted_digits = ")!@#$%^&*(";

// The keys of the numeric keypad type the same with or without Shift.
constexpr std::string_view keypad_operators = "*+,-./"; // VK_MULTIPLY to VK_DIVIDE

engine::Key named(std::string_view name) {
    return engine::Key{std::string(name), 0};
}

engine::Key typed(char32_t character) {
    return engine::Key{{}, character};
}

} // namespace

std::optional<engine::Key> engine_key(int virtual_key, KeyModifiers modifiers) {
    for (const NamedKey& key : named_keys)
        if (key.virtual_key == virtual_key) return named(key.name);
    if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return named(function_keys[virtual_key - VK_F1]);
    if (virtual_key == VK_SPACE) return typed(U' ');
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        const bool upper = modifiers.shift != modifiers.caps_lock;
        return typed(static_cast<char32_t>(upper ? virtual_key : virtual_key - 'A' + 'a'));
    }
    if (virtual_key >= '0' && virtual_key <= '9')
        return typed(
            static_cast<char32_t>(modifiers.shift ? shifted_digits[virtual_key - '0'] : virtual_key));
    if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD9)
        return typed(static_cast<char32_t>('0' + virtual_key - VK_NUMPAD0));
    if (virtual_key >= VK_MULTIPLY && virtual_key <= VK_DIVIDE)
        return typed(static_cast<char32_t>(keypad_operators[virtual_key - VK_MULTIPLY]));
    for (const PunctuationKey& key : punctuation_keys)
        if (key.virtual_key == virtual_key)
            return typed(static_cast<char32_t>(modifiers.shift ? key.shifted : key.plain));
    return std::nullopt;
}

} // namespace mv::face
