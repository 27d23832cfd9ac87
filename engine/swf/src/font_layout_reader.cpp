#include "mv/swf/font_layout.h"

#include "mv/swf/font.h"

namespace mv::swf {

std::optional<FontLayout> read_font_layout(std::span<const std::uint8_t> body, TagCode code) {
    if (code != TagCode::define_font2 && code != TagCode::define_font3) return std::nullopt;
    std::optional<Font> font = read_font(body, code);
    if (!font || !font->has_layout || font->glyphs.empty()) return std::nullopt;
    FontLayout layout;
    layout.name = font->name;
    layout.bold = font->bold;
    layout.italic = font->italic;
    layout.units_per_em = font->units_per_em;
    layout.ascent = font->ascent;
    layout.descent = font->descent;
    layout.leading = font->leading;
    for (const Glyph& glyph : font->glyphs)
        layout.advances.emplace(glyph.code, glyph.advance);
    return layout;
}

} // namespace mv::swf
