#pragma once
// A text field's `restrict` string: which characters the user may type or paste. The string lists
// characters and ranges ("A-Z0-9"); a '^' switches between listing allowed and excluded characters
// ("A-Z^Q": capitals but Q), and one at the start allows everything not listed after it. A backslash
// takes the next character as itself ("\\-", "\\^", "\\\\"). Where several entries cover a character
// the last one decides. An empty string allows nothing.
//
// A character that is not allowed but whose other case is becomes that case, as the reference
// player converts it.

#include <optional>
#include <string_view>
#include <vector>

namespace mv::engine {

class TextRestrict {
  public:
    explicit TextRestrict(std::u32string_view restrict);

    // The character to enter for `c`, or none when it is refused.
    std::optional<char32_t> admit(char32_t c) const;

  private:
    bool allows(char32_t c) const;

    struct Entry {
        char32_t first, last;
        bool allowed;
    };
    std::vector<Entry> m_entries;
    bool m_default = false; // for characters no entry covers
};

} // namespace mv::engine
