#pragma once
// The layout a DefineFont2 or DefineFont3 tag gives its font: its name and style, its ascent,
// descent and leading, and how far each character it holds advances, in the font's own units
// (`units_per_em` of them to the em: 1024, or 20480 for DefineFont3).

#include "mv/swf/tag_codes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace mv::swf {

struct FontLayout {
    std::string name;
    bool bold = false, italic = false;
    double units_per_em = 1024;
    double ascent = 0, descent = 0, leading = 0;
    std::map<char32_t, double> advances; // by the character each glyph stands for
};

// `body` is the tag body, character id first; nothing when it is malformed or carries no layout.
std::optional<FontLayout> read_font_layout(std::span<const std::uint8_t> body, TagCode code);

} // namespace mv::swf
