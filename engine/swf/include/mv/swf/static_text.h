#pragma once
// What a DefineText or DefineText2 tag says: the text's bounds and matrix, and its records, each a run
// of glyphs of one font, colour and height set along a baseline. The reader resolves what a record
// leaves out (font, colour, height, offsets) from the records before it, as players carry them over.
// The renderer draws the glyphs; text snapshots read their characters through the fonts' codes.

#include "mv/swf/geometry.h"
#include "mv/swf/tag_codes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mv::swf {

struct TextGlyph {
    std::uint32_t index = 0; // into the font's glyphs
    Twips x = 0;             // where the glyph's origin lies on the baseline
    Twips advance = 0;
};

struct TextRecord {
    CharacterId font = 0;
    Rgba color{0, 0, 0, 255};
    std::uint16_t height = 0; // twips: the em square's size
    Twips y = 0;              // the baseline
    std::vector<TextGlyph> glyphs;
    bool new_line = false; // the record sets its own baseline, after another record
};

struct StaticTextDefinition {
    CharacterId id = 0;
    Rect bounds;   // twips, in the text's own space
    Matrix matrix; // from the records' space to the text's own
    std::vector<TextRecord> records;
};

// `body` is the tag body, character id first; `code` says DefineText (RGB) or DefineText2 (RGBA).
// Throws SwfError on a body cut short before its end record, or holding more than a million glyphs
// (glyphs of no bits cost a text nothing but their records' headers).
StaticTextDefinition read_static_text(std::span<const std::uint8_t> body, TagCode code);
// The bounds alone, or nothing when the body is too short for them.
std::optional<Rect> read_static_text_bounds(std::span<const std::uint8_t> body);

} // namespace mv::swf
