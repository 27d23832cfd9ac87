// Static text: the glyphs of DefineText and DefineText2 records and the code tables of DefineFont2
// and DefineFont3, and bodies cut short.
#include "mv/swf/bit_writer.h"
#include "mv/swf/static_text.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

namespace mv::swf {
namespace {

// A text with bounds and a matrix of their own, 5-bit glyph indices and 7-bit advances: a first record
// in font 4 with a colour (RGBA for DefineText2), a second that only moves down a line.
std::vector<std::uint8_t> text_body(bool with_alpha) {
    BitWriter out;
    out.u16(9);
    write_rect(out, {-40, 2000, 0, 400});
    out.align();
    write_matrix(out, Matrix{1, 0, 0, 1, 100, 200});
    out.align();
    out.u8(5);
    out.u8(7);
    out.u8(0x8C); // font, colour
    out.u16(4);
    for (int i = 0; i < (with_alpha ? 4 : 3); ++i)
        out.u8(0x80);
    out.u16(240);
    out.u8(3);
    for (std::uint32_t glyph : {1u, 31u, 0u}) {
        out.ub(glyph, 5);
        out.sb(-12, 7);
    }
    out.align();
    out.u8(0x82); // y offset
    out.u16(480);
    out.u8(1);
    out.ub(2, 5);
    out.sb(30, 7);
    out.align();
    out.u8(0);
    return out.data();
}

TEST(SwfStaticText, RecordsGiveTheirGlyphsByFont) {
    for (bool with_alpha : {false, true}) {
        auto runs = read_static_text(text_body(with_alpha), with_alpha);
        ASSERT_TRUE(runs) << with_alpha;
        ASSERT_EQ(runs->size(), 2u);
        EXPECT_EQ((*runs)[0].font_id, 4);
        EXPECT_FALSE((*runs)[0].new_line);
        EXPECT_EQ((*runs)[0].glyphs, (std::vector<std::uint32_t>{1, 31, 0}));
        EXPECT_EQ((*runs)[1].font_id, 4); // the font carries over
        EXPECT_TRUE((*runs)[1].new_line);
        EXPECT_EQ((*runs)[1].glyphs, std::vector<std::uint32_t>{2});
    }
    std::vector<std::uint8_t> body = text_body(true);
    for (std::size_t size = 0; size < body.size(); ++size)
        EXPECT_FALSE(read_static_text(std::span(body).first(size), true)) << size;
}

// Glyphs of no bits cost nothing but their records' two bytes: a text of more than a million is refused.
TEST(SwfStaticText, TextsOfMoreThanAMillionGlyphsAreRefused) {
    auto body_of = [](std::size_t records) {
        BitWriter out;
        out.u16(9);
        write_rect(out, {});
        out.align();
        write_matrix(out, Matrix{});
        out.align();
        out.u8(0);
        out.u8(0);
        for (std::size_t i = 0; i < records; ++i) {
            out.u8(0x80);
            out.u8(255);
        }
        out.u8(0);
        return out.data();
    };
    auto runs = read_static_text(body_of(4000), false);
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->size(), 4000u);
    EXPECT_EQ(runs->back().glyphs.size(), 255u);
    EXPECT_FALSE(read_static_text(body_of(4200), false));
}

// A DefineFont2 or DefineFont3 body of `codes`, with wide offsets and codes or narrow ones.
std::vector<std::uint8_t> font_body(const std::vector<std::uint16_t>& codes, bool wide) {
    BitWriter out;
    out.u16(4);
    out.u8(wide ? 0x0C : 0x00);
    out.u8(0);
    out.u8(4);
    for (char c : std::string("Sans"))
        out.u8(static_cast<std::uint8_t>(c));
    out.u16(static_cast<std::uint16_t>(codes.size()));
    // Offsets, the code table's offset, then one byte of shape for every glyph.
    std::size_t field = wide ? 4 : 2;
    std::size_t shapes = field * (codes.size() + 1);
    for (std::size_t i = 0; i <= codes.size(); ++i)
        wide ? out.u32(static_cast<std::uint32_t>(shapes + i))
             : out.u16(static_cast<std::uint16_t>(shapes + i));
    for (std::size_t i = 0; i < codes.size(); ++i)
        out.u8(0);
    for (std::uint16_t code : codes)
        wide ? out.u16(code) : out.u8(static_cast<std::uint8_t>(code));
    return out.data();
}

TEST(SwfStaticText, FontsGiveTheCodeOfEachGlyph) {
    EXPECT_EQ(read_font_codes(font_body({'a', 'b', 'c'}, false)),
              (std::vector<std::uint16_t>{'a', 'b', 'c'}));
    EXPECT_EQ(read_font_codes(font_body({0x3042, 'z'}, true)), (std::vector<std::uint16_t>{0x3042, 'z'}));
    EXPECT_EQ(read_font_codes(font_body({}, false)), std::vector<std::uint16_t>{});
    std::vector<std::uint8_t> body = font_body({0x3042, 'z'}, true);
    for (std::size_t size = 0; size < body.size(); ++size)
        EXPECT_FALSE(read_font_codes(std::span(body).first(size))) << size;
}

} // namespace
} // namespace mv::swf
