#pragma once
// The characters of static text: a DefineText or DefineText2 tag lists glyphs by their index in a
// font, and the font's code table (DefineFont2, DefineFont3) gives each glyph's character. What text
// snapshots of a clip read.

#include "mv/swf/geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mv::swf {

// One text record's glyphs, all in one font.
struct StaticTextRun {
    CharacterId font_id = 0;
    bool new_line = false; // the record moves to another line (it sets its own y offset)
    std::vector<std::uint32_t> glyphs;
};

// `body` is the DefineText (RGB colours) or DefineText2 (RGBA, `with_alpha`) tag body, character id
// first; nothing when the records run past its end or hold more than a million glyphs.
std::optional<std::vector<StaticTextRun>> read_static_text(std::span<const std::uint8_t> body,
                                                           bool with_alpha);

// The character code of each glyph of a DefineFont2 or DefineFont3 tag body, in glyph order; nothing
// when the code table lies outside the body.
std::optional<std::vector<std::uint16_t>> read_font_codes(std::span<const std::uint8_t> body);

} // namespace mv::swf
