#pragma once
// A font a movie defines (DefineFont, DefineFont2, DefineFont3) with its glyph outlines, as static
// text and text fields in embedded fonts draw it. Glyphs are shapes on an em square of
// `units_per_em` units (1024, or 20480 for DefineFont3), the baseline at y = 0, y growing downwards.
// DefineFont carries only outlines; DefineFontInfo and DefineFontInfo2 add its name, style and the
// character each glyph stands for.

#include "mv/swf/shape.h"
#include "mv/swf/tag_codes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv::swf {

struct Glyph {
    std::vector<ShapeRecord> records; // as stored, for re-writing
    Path outline;                     // the closed contours to fill (even-odd), in font units
    char32_t code = 0;                // the character it stands for; 0 when none is given
    double advance = 0;               // font units; 0 when the font gives no layout
};

struct Font {
    CharacterId id = 0;
    std::string name;
    bool bold = false, italic = false;
    double units_per_em = 1024;
    bool has_layout = false;
    double ascent = 0, descent = 0, leading = 0; // font units, with the layout
    std::vector<Glyph> glyphs;

    // The glyph standing for `c`, or null.
    const Glyph* glyph_for(char32_t c) const;
};

// `body` is the tag body, character id first; nothing when it is not a font tag or too malformed to
// hold one. A glyph whose outline is damaged is kept empty; codes or layout cut short leave the
// glyphs without them.
std::optional<Font> read_font(std::span<const std::uint8_t> body, TagCode code);

// The character id a DefineFontInfo or DefineFontInfo2 body describes, or nothing.
std::optional<CharacterId> font_info_target(std::span<const std::uint8_t> body);
// Applies a DefineFontInfo or DefineFontInfo2 body to `font`: its name, style and codes. A body cut
// short changes nothing.
void apply_font_info(Font& font, std::span<const std::uint8_t> body, TagCode code);

} // namespace mv::swf
