#include "mv/swf/font_layout.h"

#include "bit_reader.h"

#include <vector>

namespace mv::swf {

std::optional<FontLayout> read_font_layout(std::span<const std::uint8_t> body, TagCode code) {
    if (code != TagCode::define_font2 && code != TagCode::define_font3) return std::nullopt;
    constexpr std::uint8_t has_layout = 0x80, wide_offsets = 0x08, wide_codes = 0x04, italic = 0x02,
                           bold = 0x01;
    try {
        BitReader in(body);
        in.skip(2); // id
        std::uint8_t flags = in.u8();
        if (!(flags & has_layout)) return std::nullopt;
        in.skip(1); // language
        FontLayout font;
        std::span<const std::uint8_t> name = in.bytes(in.u8());
        font.name.assign(name.begin(), name.end());
        if (auto nul = font.name.find('\0'); nul != std::string::npos) font.name.resize(nul);
        font.bold = flags & bold;
        font.italic = flags & italic;
        font.units_per_em = code == TagCode::define_font3 ? 20480 : 1024;
        std::uint16_t glyphs = in.u16();
        if (glyphs == 0) return std::nullopt;
        // The code table follows the glyph shapes, at an offset from the start of the offset table.
        std::size_t table = in.position();
        in.skip(std::size_t(glyphs) * ((flags & wide_offsets) ? 4 : 2));
        std::uint32_t code_table = (flags & wide_offsets) ? in.u32() : in.u16();
        in.seek(table + code_table);
        std::vector<char32_t> codes(glyphs);
        for (char32_t& c : codes)
            c = (flags & wide_codes) ? in.u16() : in.u8();
        font.ascent = in.u16();
        font.descent = in.u16();
        font.leading = in.s16();
        for (char32_t c : codes)
            font.advances.emplace(c, in.s16());
        return font;
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

} // namespace mv::swf
