#include "player/key_codes.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace mv::engine {

namespace {

struct Named {
    std::string_view name;
    int code, ascii;
};
constexpr Named named_keys[] = {
    {"Backspace", 8, 8},    {"Tab", 9, 9},           {"Enter", 13, 13},     {"Return", 13, 13},
    {"Shift", 16, 0},       {"LeftShift", 16, 0},    {"RightShift", 16, 0}, {"Control", 17, 0},
    {"LeftControl", 17, 0}, {"RightControl", 17, 0}, {"Alt", 18, 0},        {"LeftAlt", 18, 0},
    {"RightAlt", 18, 0},    {"Pause", 19, 0},        {"CapsLock", 20, 0},   {"Escape", 27, 27},
    {"Space", 32, 32},      {"PageUp", 33, 0},       {"PageDown", 34, 0},   {"End", 35, 0},
    {"Home", 36, 0},        {"Left", 37, 0},         {"Up", 38, 0},         {"Right", 39, 0},
    {"Down", 40, 0},        {"Insert", 45, 0},       {"Delete", 46, 127},   {"NumLock", 144, 0},
    {"ScrollLock", 145, 0}, {"F1", 112, 0},          {"F2", 113, 0},        {"F3", 114, 0},
    {"F4", 115, 0},         {"F5", 116, 0},          {"F6", 117, 0},        {"F7", 118, 0},
    {"F8", 119, 0},         {"F9", 120, 0},          {"F10", 121, 0},       {"F11", 122, 0},
    {"F12", 123, 0},
};

// The key that types a punctuation character, with or without Shift.
int punctuation_code(char32_t c) {
    constexpr std::string_view digits_shifted = ")!@#$%^&*(";
    if (auto at = digits_shifted.find(char(c)); c < 128 && at != std::string_view::npos) return 48 + int(at);
    switch (c) {
    case ';':
    case ':':
        return 186;
    case '=':
    case '+':
        return 187;
    case ',':
    case '<':
        return 188;
    case '-':
    case '_':
        return 189;
    case '.':
    case '>':
        return 190;
    case '/':
    case '?':
        return 191;
    case '`':
    case '~':
        return 192;
    case '[':
    case '{':
        return 219;
    case '\\':
    case '|':
        return 220;
    case ']':
    case '}':
        return 221;
    case '\'':
    case '"':
        return 222;
    default:
        return 0;
    }
}

} // namespace

KeyCodes key_codes(const Key& key) {
    if (key.name.empty()) {
        char32_t c = key.character;
        int ascii = c < 0x10000 ? int(c) : 0;
        if (c < 128 && std::isalpha(int(c))) return {std::toupper(int(c)), ascii};
        if (c >= '0' && c <= '9') return {int(c), ascii};
        if (c == ' ') return {32, 32};
        return {punctuation_code(c), ascii};
    }
    for (const Named& named : named_keys)
        if (named.name == key.name) return {named.code, named.ascii};
    return {};
}

int key_press_code(int code, int ascii) {
    static constexpr std::pair<int, int> special[] = {
        {37, 1},  {39, 2},  {36, 3},  {35, 4},  {45, 5},  {46, 6}, {8, 8},
        {13, 13}, {38, 14}, {40, 15}, {33, 16}, {34, 17}, {9, 18}, {27, 19},
    };
    for (auto [key, press] : special)
        if (code == key) return press;
    return ascii > 31 ? ascii : 0;
}

} // namespace mv::engine
