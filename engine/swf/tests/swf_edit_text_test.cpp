// DefineEditText bodies: the fields each flag announces, and bodies cut short.
#include "mv/swf/bit_writer.h"
#include "mv/swf/edit_text.h"
#include "mv/swf/font_layout.h"
#include "mv/swf/font_name.h"
#include "mv/swf/reader.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

namespace mv::swf {
namespace {

std::vector<std::uint8_t> full_body() {
    BitWriter out;
    out.u16(7);
    write_rect(out, {-40, 2000, 0, 400});
    out.align();
    // HasText WordWrap Multiline Password ReadOnly HasTextColor HasMaxLength HasFont
    for (bool bit : {true, true, false, true, false, true, true, true})
        out.flag(bit);
    // HasFontClass AutoSize HasLayout NoSelect Border WasStatic HTML UseOutlines
    for (bool bit : {false, true, true, false, true, false, true, false})
        out.flag(bit);
    out.align();
    out.u16(3);   // font id
    out.u16(240); // height
    for (std::uint8_t c : {0x11, 0x22, 0x33, 0x80})
        out.u8(c);
    out.u16(12); // max length
    out.u8(1);   // align right
    out.u16(20);
    out.u16(40);
    out.u16(60);
    out.s16(-20);
    out.string("_root.v");
    out.string("<b>hi</b>");
    return out.data();
}

TEST(SwfEditText, ReadsTheFieldsItsFlagsAnnounce) {
    EditTextDefinition d = read_edit_text(full_body());
    EXPECT_EQ(d.id, 7);
    EXPECT_EQ(d.bounds, (Rect{-40, 2000, 0, 400}));
    EXPECT_TRUE(d.word_wrap && d.password && d.auto_size && d.border && d.html);
    EXPECT_FALSE(d.multiline || d.read_only || d.no_select || d.use_outlines);
    EXPECT_EQ(d.font_id, 3);
    EXPECT_EQ(d.font_height, 240);
    EXPECT_EQ(d.color, (Rgba{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(d.max_length, 12);
    ASSERT_TRUE(d.layout);
    EXPECT_EQ(d.layout->align, 1);
    EXPECT_EQ(d.layout->indent, 60);
    EXPECT_EQ(d.layout->leading, -20);
    EXPECT_EQ(d.variable_name, "_root.v");
    EXPECT_EQ(d.initial_text, "<b>hi</b>");
}

TEST(SwfEditText, BodiesCutShortThrow) {
    std::vector<std::uint8_t> body = full_body();
    // Every cut before the variable name's terminator leaves a field missing.
    for (std::size_t size = 0; size < body.size() - 10; ++size)
        EXPECT_THROW(read_edit_text(std::span(body).first(size)), SwfError) << size;
}

TEST(SwfEditText, FontNamesComeFromDefineFont2Bodies) {
    const std::uint8_t named[] = {1, 0, 0, 0, 6, 'A', 'r', 'i', 'a', 'l', 0};
    EXPECT_EQ(read_font_name(named), "Arial");
    const std::uint8_t cut[] = {1, 0, 0, 0, 9, 'A'};
    EXPECT_EQ(read_font_name(cut), std::nullopt);
}

// A DefineFont3 body of two glyphs with empty shapes, wide codes and `flags` besides.
std::vector<std::uint8_t> font_body(std::uint8_t flags) {
    BitWriter out;
    out.u16(4);
    out.u8(flags | 0x04);
    out.u8(0);
    out.u8(4);
    for (char c : std::string_view("Sans"))
        out.u8(std::uint8_t(c));
    out.u16(2);
    for (std::uint16_t offset : {6, 7, 8}) // two glyphs, then the code table
        out.u16(offset);
    out.u8(0); // the shapes: an end record each
    out.u8(0);
    out.u16('a');
    out.u16(0xE9);
    out.u16(18000); // ascent, descent, leading
    out.u16(5000);
    out.u16(std::uint16_t(-100));
    out.u16(9000); // advances
    out.u16(11000);
    out.u16(0); // bounds (empty rects) and kerning are not read
    return out.data();
}

TEST(SwfEditText, FontLayoutsGiveMetricsAndAdvancesByCharacter) {
    std::vector<std::uint8_t> body = font_body(0x80 | 0x01); // HasLayout, Bold
    std::optional<FontLayout> font = read_font_layout(body, TagCode::define_font3);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, "Sans");
    EXPECT_TRUE(font->bold);
    EXPECT_FALSE(font->italic);
    EXPECT_EQ(font->units_per_em, 20480);
    EXPECT_EQ(font->ascent, 18000);
    EXPECT_EQ(font->descent, 5000);
    EXPECT_EQ(font->leading, -100);
    EXPECT_EQ(font->advances, (std::map<char32_t, double>{{U'a', 9000}, {U'\u00e9', 11000}}));
    EXPECT_EQ(read_font_layout(body, TagCode::define_font2)->units_per_em, 1024);
    // No layout, another tag, or a body cut short before the advances end: nothing.
    EXPECT_EQ(read_font_layout(font_body(0x01), TagCode::define_font3), std::nullopt);
    EXPECT_EQ(read_font_layout(body, TagCode::define_text), std::nullopt);
    for (std::size_t size = 0; size < body.size() - 2; ++size)
        EXPECT_EQ(read_font_layout(std::span(body).first(size), TagCode::define_font3), std::nullopt) << size;
}

} // namespace
} // namespace mv::swf
