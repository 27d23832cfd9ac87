#pragma once
// The alignment zones a DefineFontAlignZones tag gives each glyph of a font: the stretches of the
// glyph (an edge and its extent) that advanced anti-aliasing fits to whole device pixels, with a mask
// saying in which directions they apply. Edges are kept as stored; the drawing scales them.

#include "mv/swf/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mv::swf {

struct AlignZone {
    double coordinate = 0; // the zone's first edge
    double range = 0;      // its extent; the second edge lies at coordinate + range
};

struct GlyphAlignZones {
    AlignZone x, y;
    bool align_x = false, align_y = false;
};

struct FontAlignZones {
    CharacterId font_id = 0;
    std::uint8_t csm_table_hint = 0; // 0 thin, 1 medium, 2 thick
    std::vector<GlyphAlignZones> glyphs;
};

// `body` is the tag body, font id first; `glyph_count` the number of glyphs of the font it names.
// Nothing when the body is too short for a zone record per glyph or a record holds other than two
// zones.
std::optional<FontAlignZones> read_font_align_zones(std::span<const std::uint8_t> body,
                                                    std::size_t glyph_count);

// The character id a DefineFontAlignZones body names, or nothing.
std::optional<CharacterId> font_align_zones_target(std::span<const std::uint8_t> body);

} // namespace mv::swf
