// Fonts with their glyph outlines and static text records, written with the movie writer and read
// back; alignment zones; bodies cut short.
#include "mv/swf/font.h"
#include "mv/swf/font_align_zones.h"
#include "mv/swf/reader.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/static_text.h"
#include "mv/swf/tag_writer.h"

#include "swf_test_support.h"

#include <gtest/gtest.h>

namespace mv::swf {
namespace {

// A glyph of one square, `size` font units wide, standing on the baseline.
Glyph square_glyph(char32_t code, Twips size, double advance) {
    ShapeBuilder b(0, 1);
    std::uint32_t fill = b.add_solid_fill({0, 0, 0});
    b.rect({0, size, -size, 0}, fill);
    return Glyph{b.build().records, {}, code, advance};
}

Font two_glyph_font(CharacterId id) {
    Font font;
    font.id = id;
    font.name = "Squares";
    font.bold = true;
    font.has_layout = true;
    font.ascent = 900;
    font.descent = 200;
    font.leading = 40;
    font.glyphs = {square_glyph(U'a', 512, 600), square_glyph(U'\u00e9', 1024, 1100)};
    return font;
}

TEST(SwfFont, DefineFont2And3KeepOutlinesCodesAndLayout) {
    for (TagCode code : {TagCode::define_font2, TagCode::define_font3}) {
        Movie movie = test::written_movie([code](MovieWriter& w) { w.define_font(two_glyph_font(1), code); });
        std::optional<Font> font = read_font(test::opaque_definition(movie, 1).data, code);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->name, "Squares");
        EXPECT_TRUE(font->bold);
        EXPECT_FALSE(font->italic);
        EXPECT_EQ(font->units_per_em, code == TagCode::define_font3 ? 20480 : 1024);
        ASSERT_TRUE(font->has_layout);
        EXPECT_EQ(font->ascent, 900);
        EXPECT_EQ(font->leading, 40);
        ASSERT_EQ(font->glyphs.size(), 2u);
        const Glyph* accented = font->glyph_for(U'\u00e9');
        ASSERT_TRUE(accented);
        EXPECT_EQ(accented->advance, 1100);
        // The square's outline: a closed contour through its four corners.
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const PathCommand& cmd : accented->outline)
            if (cmd.op != PathCommand::Op::close) {
                left = std::min(left, cmd.to.x), right = std::max(right, cmd.to.x);
                top = std::min(top, cmd.to.y), bottom = std::max(bottom, cmd.to.y);
            }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(right, 1024);
        EXPECT_EQ(top, -1024);
        EXPECT_EQ(bottom, 0);
        EXPECT_EQ(font->glyph_for(U'z'), nullptr);
    }
}

TEST(SwfFont, DefineFontTakesItsNameAndCodesFromFontInfo) {
    for (TagCode info : {TagCode::define_font_info, TagCode::define_font_info2}) {
        Font source = two_glyph_font(3);
        source.italic = true;
        Movie movie = test::written_movie([&](MovieWriter& w) {
            w.define_font(source, TagCode::define_font);
            w.define_font_info(source, info);
        });
        std::optional<Font> font = read_font(test::opaque_definition(movie, 3).data, TagCode::define_font);
        ASSERT_TRUE(font);
        ASSERT_EQ(font->glyphs.size(), 2u);
        EXPECT_TRUE(font->name.empty());
        EXPECT_EQ(font->glyph_for(U'a'), nullptr);
        const RawTag* tag = nullptr;
        for (const ControlTag& t : movie.timeline.frames.at(0).tags)
            if (const auto* raw = std::get_if<RawTag>(&t); raw && raw->code == std::uint16_t(info)) tag = raw;
        ASSERT_TRUE(tag);
        EXPECT_EQ(font_info_target(tag->data), 3);
        apply_font_info(*font, tag->data, info);
        EXPECT_EQ(font->name, "Squares");
        EXPECT_TRUE(font->bold && font->italic);
        EXPECT_NE(font->glyph_for(U'\u00e9'), nullptr);
        EXPECT_FALSE(font->glyph_for(U'\u00e9')->outline.empty());
    }
}

TEST(SwfFont, BodiesCutShortGiveNothingOrFewerParts) {
    Movie movie =
        test::written_movie([](MovieWriter& w) { w.define_font(two_glyph_font(1), TagCode::define_font2); });
    const std::vector<std::uint8_t>& body = test::opaque_definition(movie, 1).data;
    for (std::size_t size = 0; size < body.size(); ++size) {
        std::optional<Font> font = read_font(std::span(body).first(size), TagCode::define_font2);
        if (!font) continue;
        EXPECT_LE(font->glyphs.size(), 2u) << size;
        // A layout is all there or not at all.
        if (font->has_layout) {
            EXPECT_EQ(font->glyphs.at(1).advance, 1100) << size;
        }
    }
    EXPECT_EQ(read_font(body, TagCode::define_text), std::nullopt);
}

// DefineFontAlignZones for two glyphs: the first aligned in y only, the second in both directions,
// with the zones' edges as half-precision floats (256, 512, 1.5, -0.5).
TEST(SwfFont, AlignZonesReadBackAndRefuseCutBodies) {
    BitWriter body;
    body.u16(7);
    body.u8(2 << 6); // CSM table hint: thick
    const std::uint16_t halves[2][4] = {{0x5c00, 0x6000, 0x3e00, 0xb800}, {0x0000, 0x3c00, 0x6000, 0x5c00}};
    const std::uint8_t masks[2] = {0x02, 0x03};
    for (int glyph = 0; glyph < 2; ++glyph) {
        body.u8(2);
        for (std::uint16_t half : halves[glyph])
            body.u16(half);
        body.u8(masks[glyph]);
    }
    const std::vector<std::uint8_t>& bytes = body.data();
    std::optional<FontAlignZones> zones = read_font_align_zones(bytes, 2);
    ASSERT_TRUE(zones);
    EXPECT_EQ(zones->font_id, 7);
    EXPECT_EQ(font_align_zones_target(bytes), 7);
    EXPECT_EQ(zones->csm_table_hint, 2);
    ASSERT_EQ(zones->glyphs.size(), 2u);
    const GlyphAlignZones& first = zones->glyphs[0];
    EXPECT_EQ(first.x.coordinate, 256);
    EXPECT_EQ(first.x.range, 512);
    EXPECT_EQ(first.y.coordinate, 1.5);
    EXPECT_EQ(first.y.range, -0.5);
    EXPECT_TRUE(first.align_y);
    EXPECT_FALSE(first.align_x);
    EXPECT_TRUE(zones->glyphs[1].align_x && zones->glyphs[1].align_y);
    EXPECT_EQ(zones->glyphs[1].y.coordinate, 512);
    // Every cut leaves a glyph without its record; a record of other than two zones is refused.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(read_font_align_zones(std::span(bytes).first(size), 2), std::nullopt) << size;
    std::vector<std::uint8_t> three_zones = bytes;
    three_zones[3] = 3;
    EXPECT_EQ(read_font_align_zones(three_zones, 2), std::nullopt);
}

} // namespace
} // namespace mv::swf
