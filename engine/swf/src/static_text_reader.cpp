#include "mv/swf/static_text.h"

#include "bit_reader.h"
#include "records.h"

#include <string>

namespace mv::swf {

namespace {

// More glyphs than this in one text mean a damaged or hostile definition.
constexpr std::size_t max_glyphs = std::size_t{1} << 20;

} // namespace

StaticTextDefinition read_static_text(std::span<const std::uint8_t> body, TagCode code) {
    constexpr std::uint8_t has_font = 0x08, has_color = 0x04, has_y = 0x02, has_x = 0x01;
    BitReader in(body);
    StaticTextDefinition text;
    text.id = in.u16();
    text.bounds = read_rect(in);
    text.matrix = read_matrix(in);
    in.align();
    unsigned glyph_bits = in.u8(), advance_bits = in.u8();
    if (glyph_bits > 32 || advance_bits > 32) throw SwfError("glyph fields wider than 32 bits");
    // What a record leaves out it takes from the records before it; x continues after their glyphs.
    TextRecord current;
    Twips x = 0;
    std::size_t glyphs = 0;
    while (true) {
        std::uint8_t flags = in.u8();
        if (!(flags & 0x80)) break; // the end record (a text record sets its top bit)
        if (flags & has_font) current.font = in.u16();
        if (flags & has_color) current.color = code == TagCode::define_text2 ? read_rgba(in) : read_rgb(in);
        if (flags & has_x) x = in.s16();
        if (flags & has_y) current.y = in.s16();
        if (flags & has_font) current.height = in.u16();
        std::uint8_t count = in.u8();
        glyphs += count;
        if (glyphs > max_glyphs)
            throw SwfError("a text of more than " + std::to_string(max_glyphs) + " glyphs");
        TextRecord record = current;
        record.new_line = (flags & has_y) && !text.records.empty();
        record.glyphs.reserve(count);
        for (std::uint8_t i = 0; i < count; ++i) {
            TextGlyph glyph;
            glyph.index = in.ub(glyph_bits);
            glyph.advance = in.sb(advance_bits);
            glyph.x = x;
            x += glyph.advance;
            record.glyphs.push_back(glyph);
        }
        in.align();
        text.records.push_back(std::move(record));
    }
    return text;
}

std::optional<Rect> read_static_text_bounds(std::span<const std::uint8_t> body) {
    try {
        BitReader in(body);
        in.skip(2); // id
        return read_rect(in);
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

} // namespace mv::swf
