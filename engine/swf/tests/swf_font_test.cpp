// Fonts with their glyph outlines and static text records, written with the movie writer and read
// back; bodies cut short.
#include "mv/swf/font.h"
#include "mv/swf/reader.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/static_text.h"
#include "mv/swf/tag_writer.h"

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

const OpaqueDefinition& definition(const Movie& movie, CharacterId id) {
    const auto* def = movie.find<OpaqueDefinition>(id);
    if (!def) throw std::runtime_error("no definition " + std::to_string(id));
    return *def;
}

Movie written(const std::function<void(MovieWriter&)>& body) {
    MovieWriter w(8, {0, 2000, 0, 2000}, 12);
    body(w);
    w.show_frame();
    return read_movie(w.finish());
}

TEST(SwfFont, DefineFont2And3KeepOutlinesCodesAndLayout) {
    for (TagCode code : {TagCode::define_font2, TagCode::define_font3}) {
        Movie movie = written([code](MovieWriter& w) { w.define_font(two_glyph_font(1), code); });
        std::optional<Font> font = read_font(definition(movie, 1).data, code);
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
        Movie movie = written([&](MovieWriter& w) {
            w.define_font(source, TagCode::define_font);
            w.define_font_info(source, info);
        });
        std::optional<Font> font = read_font(definition(movie, 3).data, TagCode::define_font);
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
    Movie movie = written([](MovieWriter& w) { w.define_font(two_glyph_font(1), TagCode::define_font2); });
    const std::vector<std::uint8_t>& body = definition(movie, 1).data;
    for (std::size_t size = 0; size < body.size(); ++size) {
        std::optional<Font> font = read_font(std::span(body).first(size), TagCode::define_font2);
        if (!font) continue;
        EXPECT_LE(font->glyphs.size(), 2u) << size;
        // A layout is all there or not at all.
        if (font->has_layout) EXPECT_EQ(font->glyphs.at(1).advance, 1100) << size;
    }
    EXPECT_EQ(read_font(body, TagCode::define_text), std::nullopt);
}

TEST(SwfStaticText, RecordsCarryFontColourAndPositionOver) {
    StaticTextDefinition text;
    text.id = 2;
    text.bounds = {0, 4000, -300, 100};
    text.matrix = {1, 0, 0, 1, 100, 200};
    text.records.push_back({1, {255, 0, 0, 128}, 240, 200, {{0, 40, 300}, {1, 340, 250}}});
    text.records.push_back({1, {0, 0, 255, 255}, 480, 700, {{1, 0, 500}}});
    for (TagCode code : {TagCode::define_text, TagCode::define_text2}) {
        Movie movie = written([&](MovieWriter& w) { w.define_text(text, code); });
        StaticTextDefinition read = read_static_text(definition(movie, 2).data, code);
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
