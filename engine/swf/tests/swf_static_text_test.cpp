// Static text: the glyphs of DefineText and DefineText2 records and the code tables of DefineFont2
// and DefineFont3, and bodies cut short.
#include "mv/swf/bit_writer.h"
#include "mv/swf/font.h"
#include "mv/swf/reader.h"
#include "mv/swf/static_text.h"
#include "mv/swf/tag_writer.h"

#include "swf_test_support.h"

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

std::vector<std::uint32_t> indices(const TextRecord& record) {
    std::vector<std::uint32_t> out;
    for (const TextGlyph& glyph : record.glyphs)
        out.push_back(glyph.index);
    return out;
}

TEST(SwfStaticText, RecordsGiveTheirGlyphsByFont) {
    for (bool with_alpha : {false, true}) {
        TagCode code = with_alpha ? TagCode::define_text2 : TagCode::define_text;
        StaticTextDefinition text = read_static_text(text_body(with_alpha), code);
        const std::vector<TextRecord>& runs = text.records;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].font, 4);
        EXPECT_FALSE(runs[0].new_line);
        EXPECT_EQ(indices(runs[0]), (std::vector<std::uint32_t>{1, 31, 0}));
        EXPECT_EQ(runs[1].font, 4); // the font carries over
        EXPECT_TRUE(runs[1].new_line);
        EXPECT_EQ(runs[1].y, 480);
        EXPECT_EQ(indices(runs[1]), std::vector<std::uint32_t>{2});
    }
    std::vector<std::uint8_t> body = text_body(true);
    for (std::size_t size = 0; size < body.size(); ++size)
        EXPECT_THROW(read_static_text(std::span(body).first(size), TagCode::define_text2), SwfError) << size;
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
    StaticTextDefinition text = read_static_text(body_of(4000), TagCode::define_text);
    EXPECT_EQ(text.records.size(), 4000u);
    EXPECT_EQ(text.records.back().glyphs.size(), 255u);
    EXPECT_THROW(read_static_text(body_of(4200), TagCode::define_text), SwfError);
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

// The codes of a font's glyphs, in glyph order; nothing when there is no font.
std::optional<std::vector<char32_t>> font_codes(std::span<const std::uint8_t> body) {
    std::optional<Font> font = read_font(body, TagCode::define_font2);
    if (!font) return std::nullopt;
    std::vector<char32_t> codes;
    for (const Glyph& glyph : font->glyphs)
        codes.push_back(glyph.code);
    return codes;
}

TEST(SwfStaticText, FontsGiveTheCodeOfEachGlyph) {
    EXPECT_EQ(font_codes(font_body({'a', 'b', 'c'}, false)), (std::vector<char32_t>{'a', 'b', 'c'}));
    EXPECT_EQ(font_codes(font_body({0x3042, 'z'}, true)), (std::vector<char32_t>{0x3042, 'z'}));
    EXPECT_EQ(font_codes(font_body({}, false)), std::vector<char32_t>{});
    // A body cut short gives no font, or glyphs without the codes it could not finish.
    std::vector<std::uint8_t> body = font_body({0x3042, 'z'}, true);
    for (std::size_t size = 0; size < body.size(); ++size) {
        auto codes = font_codes(std::span(body).first(size));
        if (codes && !codes->empty() && codes->front() != 0) {
            EXPECT_EQ(codes->front(), 0x3042u) << size;
        }
        if (codes && codes->size() == 2 && codes->back() != 0) {
            EXPECT_EQ(codes->back(), char32_t('z')) << size;
        }
    }
}

TEST(SwfStaticText, RecordsCarryFontColourAndPositionOver) {
    StaticTextDefinition text;
    text.id = 2;
    text.bounds = {0, 4000, -300, 100};
    text.matrix = {1, 0, 0, 1, 100, 200};
    text.records.push_back({1, {255, 0, 0, 128}, 240, 200, {{0, 40, 300}, {1, 340, 250}}});
    text.records.push_back({1, {0, 0, 255, 255}, 480, 700, {{1, 0, 500}}});
    for (TagCode code : {TagCode::define_text, TagCode::define_text2}) {
        Movie movie = test::written_movie([&](MovieWriter& w) { w.define_text(text, code); });
        StaticTextDefinition read = read_static_text(test::opaque_definition(movie, 2).data, code);
        EXPECT_EQ(read.bounds, text.bounds);
        EXPECT_EQ(read.matrix.tx, 100);
        ASSERT_EQ(read.records.size(), 2u);
        const TextRecord& first = read.records[0];
        EXPECT_EQ(first.font, 1);
        EXPECT_EQ(first.height, 240);
        EXPECT_EQ(first.y, 200);
        // DefineText keeps no alpha.
        EXPECT_EQ(first.color, (Rgba{255, 0, 0, std::uint8_t(code == TagCode::define_text ? 255 : 128)}));
        ASSERT_EQ(first.glyphs.size(), 2u);
        EXPECT_EQ(first.glyphs[1].index, 1u);
        EXPECT_EQ(first.glyphs[1].x, 340);
        EXPECT_EQ(first.glyphs[1].advance, 250);
        EXPECT_EQ(read.records[1].glyphs.at(0).advance, 500);
    }
}

TEST(SwfStaticText, AFollowingRecordWithoutOffsetsContinuesAfterTheGlyphsBefore) {
    // Hand-written: the second record only changes the colour.
    BitWriter out;
    out.u16(5);
    write_rect(out, {0, 100, 0, 100});
    out.align();
    write_matrix(out, {});
    out.align();
    out.u8(2); // glyph bits
    out.u8(8); // advance bits
    out.u8(0x80 | 0x08 | 0x01);
    out.u16(1);
    out.s16(60);
    out.u16(200);
    out.u8(1);
    out.ub(1, 2);
    out.sb(90, 8);
    out.align();
    out.u8(0x80 | 0x04);
    write_rgb(out, {0, 255, 0});
    out.u8(1);
    out.ub(2, 2);
    out.sb(10, 8);
    out.align();
    out.u8(0);
    std::vector<std::uint8_t> body = out.data();
    StaticTextDefinition text = read_static_text(body, TagCode::define_text);
    ASSERT_EQ(text.records.size(), 2u);
    EXPECT_EQ(text.records[1].font, 1);
    EXPECT_EQ(text.records[1].height, 200);
    EXPECT_EQ(text.records[1].color, (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(text.records[1].glyphs.at(0).x, 150);
    for (std::size_t size = 0; size + 1 < body.size(); ++size)
        EXPECT_THROW(read_static_text(std::span(body).first(size), TagCode::define_text), SwfError) << size;
}

} // namespace
} // namespace mv::swf
