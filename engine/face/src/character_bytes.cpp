#include "mv/face/character_bytes.h"

#include "win/strings.h"

namespace mv::face {

namespace {
// The longest character in any code page the system supports (UTF-8).
constexpr int longest_character = 4;
} // namespace

std::u32string CharacterBytes::add(std::uint8_t byte) {
    m_pending.push_back(static_cast<char>(byte));
    WCHAR wide[longest_character];
    const int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, m_pending.data(),
                                          static_cast<int>(m_pending.size()), wide, longest_character);
    if (count <= 0) {
        // Not a character yet; once as long as the longest, never one.
        if (m_pending.size() >= longest_character) m_pending.clear();
        return {};
    }
    m_pending.clear();
    std::u32string characters;
    for (int i = 0; i < count; ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        characters.push_back(c);
    }
    return characters;
}

} // namespace mv::face
