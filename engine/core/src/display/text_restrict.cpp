/*
 * Parses the pattern once, in the constructor, into an ordered list of inclusive ranges, each
 * tagged with the mode in force when it was read. Lookups scan that whole list, starting from the
 * default, so entry order must be kept. Case conversion is tried only after the character itself
 * is refused.
 */
#include "display/text_restrict.h"

namespace mv::engine {

namespace {

// The other case of an ASCII or Latin-1 letter; `c` itself for anything else.
char32_t other_case(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 and 0xF7 lie 32 apart inside the letter ranges but are the multiplication and division
    // signs, so both are left out.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

} // namespace

TextRestrict::TextRestrict(std::u32string_view restrict) {
    bool allowing = true;
    std::size_t i = 0;
    if (!restrict.empty()&& restrict[0] == U'^') {
        m_default = true;
        allowing = false;
        i = 1;
    }
    while (i < restrict.size()) {
        char32_t c = restrict[i++];
        if (c == U'^') {
            allowing = !allowing;
            continue;
        }
        if (c == U'\\') {
            if (i == restrict.size()) break;
            c = restrict[i++];
        }
        char32_t last = c;
        // "a-z": a range; a '-' at the end stands for itself.
        if (i + 1 < restrict.size()&& restrict[i] == U'-') {
            std::size_t at = i + 1;
            char32_t end = restrict[at];
            if (end == U'\\' && at + 1 < restrict.size()) end = restrict[++at];
            // A backwards range is not a range: "z-a" yields three single entries, 'z', '-' and
            // 'a'.
            if (end >= c) {
                last = end;
                i = at + 1;
            }
        }
        m_entries.push_back({c, last, allowing});
    }
}

bool TextRestrict::allows(char32_t c) const {
    bool allowed = m_default;
    for (const Entry& entry : m_entries)
        if (c >= entry.first && c <= entry.last) allowed = entry.allowed;
    return allowed;
}

std::optional<char32_t> TextRestrict::admit(char32_t c) const {
    if (allows(c)) return c;
    if (char32_t other = other_case(c); other != c && allows(other)) return other;
    return std::nullopt;
}

} // namespace mv::engine
