// Drawing text: static text in the glyph outlines of each kind of font tag, text fields in embedded
// and device fonts with their box, alignment, scrolling, password, caret and selection, and text in
// bounds and hit tests. Pixel probes on small movies written with the SWF writer.

#include "mv/engine/edit_text.h"
#include "mv/engine/hit_test.h"
#include "mv/engine/movie_clip.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/reader.h"
#include "mv/swf/shape_builder.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr uint32_t white = 0xFFFFFFFF, black = 0xFF000000, red = 0xFFFF0000, blue = 0xFF0000FF;

// A glyph filling its em square, standing on the baseline (ascent the whole em, no descent).
swf::Glyph square_glyph(char32_t code, double units_per_em) {
    auto em = swf::Twips(units_per_em);
    swf::ShapeBuilder b(0, 1);
    b.rect({0, em, -em, 0}, b.add_solid_fill({0, 0, 0}));
    return {b.build().records, {}, code, units_per_em};
}

// "Squares": every glyph a full em square advancing one em; `codes` name them.
swf::Font square_font(swf::CharacterId id, std::u32string_view codes, double units_per_em = 1024) {
    swf::Font font;
    font.id = id;
    font.name = "Squares";
    font.units_per_em = units_per_em;
    font.has_layout = true;
    font.ascent = units_per_em;
    for (char32_t c : codes)
        font.glyphs.push_back(square_glyph(c, units_per_em));
    return font;
}

struct FieldLook {
    swf::Rect box{0, 100, 0, 40}; // pixels
    std::string text;
    std::optional<swf::CharacterId> font;
    std::uint16_t height = 20; // pixels
    std::uint8_t align = 0;
    bool embedded = true, border = false, multiline = false, password = false, read_only = true;
    bool word_wrap = false;
    bool html = false;
};

// A DefineEditText body for `look`, black text.
std::vector<std::uint8_t> field_body(swf::CharacterId id, const FieldLook& look) {
    swf::BitWriter out;
    out.u16(id);
    const swf::Rect& b = look.box;
    swf::write_rect(out, {b.x_min * 20, b.x_max * 20, b.y_min * 20, b.y_max * 20});
    out.align();
    out.u8(std::uint8_t(0x80 | (look.word_wrap ? 0x40 : 0) | (look.multiline ? 0x20 : 0) |
                        (look.password ? 0x10 : 0) | (look.read_only ? 0x08 : 0) | 0x04 |
                        (look.font ? 0x01 : 0)));
    out.u8(
        std::uint8_t(0x20 | (look.border ? 0x08 : 0) | (look.html ? 0x02 : 0) | (look.embedded ? 0x01 : 0)));
    if (look.font) {
        out.u16(*look.font);
        out.u16(std::uint16_t(look.height * 20));
    }
    for (std::uint8_t c : {0, 0, 0, 255})
        out.u8(c);
    out.u8(look.align);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.s16(0);
    out.string("");
    out.string(look.text);
    return out.data();
}

// A movie of 100 x 100 pixels written tag by tag; `build` adds the definitions and placements.
swf::Movie written(const std::function<void(swf::MovieWriter&)>& build) {
    swf::MovieWriter w(8, {0, 2000, 0, 2000}, 24);
    w.set_background_color({255, 255, 255});
    build(w);
    w.show_frame();
    return swf::read_movie(w.finish());
}

struct Drawn {
    std::unique_ptr<HeadlessHost> host = std::make_unique<HeadlessHost>();
    std::unique_ptr<MoviePlayer> player = std::make_unique<MoviePlayer>(host->host());
    Canvas canvas{100, 100};
};

std::unique_ptr<Drawn> draw(swf::Movie movie, int frames = 0) {
    auto d = std::make_unique<Drawn>();
    d->player->load(std::move(movie));
    for (int i = 0; i < frames; ++i)
        d->player->advance();
    d->player->set_viewport({0, 0, 100, 100});
    d->player->render(d->canvas.target());
    return d;
}

void place_at(swf::MovieWriter& w, std::uint16_t depth, swf::CharacterId id, double x, double y,
              std::string name = "") {
    swf::PlaceObject p = place(depth, id, translate(x, y));
    if (!name.empty()) p.name = std::move(name);
    w.place_object(p);
}

// A movie of one field (character 2, at depth 1) in `font`, written as `font_tag`, at (x, y) pixels.
swf::Movie one_field(const swf::Font& font, swf::TagCode font_tag, const FieldLook& look, double x = 0,
                     double y = 0) {
    return written([&](swf::MovieWriter& w) {
        w.define_font(font, font_tag);
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(2, look));
        place_at(w, 1, 2, x, y);
    });
}

// Two squares, red 'a' then blue 'b' a record below, in a static text at (10, 30).
swf::StaticTextDefinition two_records(swf::CharacterId font, std::uint16_t height_twips) {
    swf::StaticTextDefinition text;
    text.id = 2;
    text.bounds = {0, 1000, -400, 400};
    text.records.push_back({font, {255, 0, 0, 255}, height_twips, 0, {{0, 0, 400}}});
    text.records.push_back({font, {0, 0, 255, 255}, height_twips, 400, {{1, 400, 400}}});
    return text;
}

TEST(RenderText, StaticTextDrawsItsGlyphOutlinesInEveryKindOfFont) {
    struct Case {
        const char* what;
        swf::TagCode font_tag;
        double units_per_em;
    };
    for (const Case& c : {Case{"DefineFont", swf::TagCode::define_font, 1024},
                          Case{"DefineFont2", swf::TagCode::define_font2, 1024},
                          Case{"DefineFont3", swf::TagCode::define_font3, 20480}}) {
        SCOPED_TRACE(c.what);
        swf::Movie movie = written([&](swf::MovieWriter& w) {
            w.define_font(square_font(1, U"ab", c.units_per_em), c.font_tag);
            w.define_text(two_records(1, 400), swf::TagCode::define_text);
            place_at(w, 1, 2, 10, 30);
        });
        auto d = draw(std::move(movie));
        // 'a': a 20-pixel square on the baseline at y 30, from x 10; 'b' 20 pixels right and below.
        expect_probes(d->canvas, {{11, 11, red},
                                  {28, 28, red},
                                  {30, 31, blue},
                                  {49, 49, blue},
                                  {9, 20, white},
                                  {20, 32, white},
                                  {32, 28, white},
                                  {51, 40, white}});
    }
}

TEST(RenderText, EmbeddedGlyphsCoverWholePixelsWhereTheirCentresLieInside) {
    // Squares whose edges fall a quarter pixel into their pixels, in static text and in a field.
    swf::Movie movie = written([](swf::MovieWriter& w) {
        w.define_font(square_font(1, U"ab", 20480), swf::TagCode::define_font3);
        w.define_text(two_records(1, 400), swf::TagCode::define_text);
        place_at(w, 1, 2, 10.25, 30.25);
        FieldLook look;
        look.text = "a";
        look.font = 1;
        look.box = {0, 40, 0, 30};
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(3, look));
        place_at(w, 2, 3, 40.75, 60.75);
    });
    auto d = draw(std::move(movie));
    // The static 'a' spans 10.25 to 30.25 across and up from the baseline at 30.25; the field's
    // square starts past its two-pixel gutter, at (42.75, 62.75).
    expect_probes(d->canvas, {{10, 10, red},
                              {29, 29, red},
                              {30, 20, white},
                              {20, 30, white},
                              {43, 63, black},
                              {62, 82, black},
                              {42, 70, white},
                              {70, 82, white}});
    for (int y = 0; y < d->canvas.height; ++y)
        for (int x = 0; x < d->canvas.width; ++x) {
            std::uint32_t px = d->canvas.at(x, y);
            ASSERT_TRUE(px == white || px == black || px == red || px == blue)
                << hex(px) << " at (" << x << ", " << y << ")";
        }
}

TEST(RenderText, StaticTextFollowsItsMatrixColourTransformAndCountsByItsBounds) {
    swf::Movie movie = written([](swf::MovieWriter& w) {
        w.define_font(square_font(1, U"ab"), swf::TagCode::define_font2);
        swf::StaticTextDefinition text = two_records(1, 200); // 10-pixel squares
        text.matrix = {2, 0, 0, 2, 0, 0};                     // drawn twice as large
        w.define_text(text, swf::TagCode::define_text2);
        swf::PlaceObject p = place(1, 2, translate(10, 30));
        swf::ColorTransform cx;
        cx.r_mult = 0;
        cx.g_add = 255;
        p.color_transform = cx;
        w.place_object(p);
    });
    auto d = draw(std::move(movie));
    expect_probes(d->canvas, {{12, 12, 0xFF00FF00},
                              {28, 28, 0xFF00FF00},
                              {52, 52, 0xFF00FFFF},
                              {68, 68, 0xFF00FFFF},
                              {40, 40, white}});
    // The pointer hits the text anywhere in its bounds, glyph or not.
    const DisplayObject& text = *d->player->root()->display_list().objects().begin()->second;
    EXPECT_TRUE(hit_test(text, {(10 + 45) * 20, (30 + 15) * 20}));
    EXPECT_FALSE(hit_test(text, {(10 + 55) * 20, (30 + 15) * 20}));
}

TEST(RenderText, FieldsInAnEmbeddedFontAlignTheirLinesInTheBox) {
    // A 20-pixel "ab" (40 pixels wide) in a box 100 wide: the line's room is 96 pixels past the gutter.
    struct Case {
        std::uint8_t align;
        int left; // where the first square starts
    };
    for (const Case& c : {Case{0, 2}, Case{1, 58}, Case{2, 30}}) {
        SCOPED_TRACE(int(c.align));
        FieldLook look;
        look.text = "ab";
        look.font = 1;
        look.align = c.align;
        swf::Movie movie = one_field(square_font(1, U"ab", 20480), swf::TagCode::define_font3, look, 0, 10);
        auto d = draw(std::move(movie));
        // The line's top lies two pixels below the box, the squares fill its ascent.
        expect_probes(d->canvas, {{c.left + 1, 13, black},
                                  {c.left + 38, 31, black},
                                  {c.left - 1, 20, white},
                                  {c.left + 41, 20, white},
                                  {c.left + 10, 33, white}});
    }
}

TEST(RenderText, JustifiedLinesSpreadTheirWordsOverTheBoxButTheLastLine) {
    FieldLook look;
    look.font = 1;
    look.align = 3;
    look.multiline = look.word_wrap = true;
    look.box = {0, 100, 0, 60};
    look.text = "ab ab ab"; // two words fit on the first line, the third wraps
    swf::Movie movie = one_field(square_font(1, U"ab"), swf::TagCode::define_font2, look, 0, 0);
    auto d = draw(std::move(movie));
    // The first line's second word ends at the room's right edge (98); the last line stays left.
    expect_probes(d->canvas, {{3, 12, black},
                              {41, 12, black},
                              {57, 12, white},
                              {59, 12, black},
                              {97, 12, black},
                              {3, 30, black},
                              {41, 30, black},
                              {50, 30, white},
                              {97, 30, white}});
}

TEST(RenderText, HtmlRunsKeepTheirFormatsUnderlinesAndIndents) {
    FieldLook look;
    look.box = {0, 100, 0, 60};
    look.font = 1;
    look.html = true;
    look.multiline = true;
    // An underlined red square, then a black one; a paragraph indented 10 pixels below.
    look.text = "<p><u><font color='#FF0000'>a</font></u>b</p><textformat indent='10'><p>a</p></textformat>";
    swf::Movie movie = one_field(square_font(1, U"ab"), swf::TagCode::define_font2, look, 0, 0);
    auto d = draw(std::move(movie));
    expect_probes(d->canvas, {{10, 12, red},
                              {30, 12, black},
                              {10, 23, red}, // the underline, a pixel under the baseline at 22
                              {36, 23, white},
                              {10, 25, white},
                              {13, 30, black}, // the second paragraph's square, from x 12
                              {10, 30, white}});
}

// A list item's text starts 36 pixels further in, its bullet (U+2022 in the item's font) in the room
// left, half an em in from the margin.
TEST(RenderText, ListItemsShowABulletBeforeTheirIndentedText) {
    FieldLook look;
    look.font = 1;
    look.html = true;
    look.multiline = true;
    look.text = "<li>a</li>";
    swf::Movie movie = one_field(square_font(1, U"a\u2022"), swf::TagCode::define_font2, look, 0, 0);
    auto d = draw(std::move(movie));
    expect_probes(d->canvas, {{8, 12, white},
                              {13, 12, black}, // the bullet, from x 12 (the gutter and half an em)
                              {31, 12, black},
                              {35, 12, white},
                              {39, 12, black}, // the text, from x 38 (the gutter and the bullet's room)
                              {57, 12, black},
                              {60, 12, white}});
}

TEST(RenderText, BorderAndBackgroundOutlineTheBoxAndTextIsClippedToIt) {
    FieldLook look;
    look.box = {0, 30, 0, 30};
    look.text = "aaaa"; // 80 pixels of squares in a 30-pixel box
    look.font = 1;
    look.border = true;
    swf::Movie movie = one_field(square_font(1, U"a"), swf::TagCode::define_font2, look, 10, 10);
    auto d = draw(std::move(movie));
    // The border's lines run along the top and left edges and one pixel outside the right and bottom.
    expect_probes(d->canvas, {{10, 10, black},
                              {10, 40, black},
                              {40, 10, black},
                              {39, 40, black},
                              {41, 20, white},
                              {20, 41, white},
                              {9, 20, white},
                              {12, 20, black}, // the glyphs
                              {39, 20, black},
                              {45, 20, white}}); // clipped
}

TEST(RenderText, BackgroundFillsTheBoxUnderTheText) {
    swf::Movie movie = written([](swf::MovieWriter& w) {
        w.define_font(square_font(1, U"a"), swf::TagCode::define_font2);
        FieldLook look;
        look.box = {0, 60, 0, 30};
        look.text = "a";
        look.font = 1;
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(2, look));
        w.place_object(named(1, 2, "t"));
        w.do_action(swf::assemble_avm1(R"(
            push "t"
            getVariable
            push "background", true
            setMember
            push "t"
            getVariable
            push "backgroundColor", 255
            setMember
        )"));
    });
    auto d = draw(std::move(movie), 1);
    expect_probes(d->canvas,
                  {{1, 1, blue}, {58, 28, blue}, {10, 10, black}, {61, 10, white}, {10, 31, white}});
}

// setMask with a text field: the clip shows through the field's glyphs, even where they run past
// its box, and nowhere else: not its border, not the rest of its box. The field itself is not drawn.
TEST(RenderText, AFieldAsAMaskCoversWithItsGlyphs) {
    swf::Movie movie = written([](swf::MovieWriter& w) {
        w.define_font(square_font(1, U"ab"), swf::TagCode::define_font2);
        FieldLook look;
        look.box = {0, 30, 0, 40}; // "ab" is 40 pixels wide
        look.text = "ab";
        look.font = 1;
        look.border = true;
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(2, look));
        swf::ShapeBuilder red_square(3, 1);
        red_square.rect({0, 2000, 0, 2000}, red_square.add_solid_fill({255, 0, 0}));
        w.define_shape(red_square.build());
        w.define_sprite(sprite(4, {{place(1, 3)}}));
        w.place_object(named(1, 4, "c"));
        place_at(w, 2, 2, 10, 10, "t");
        w.do_action(swf::assemble_avm1(R"(
            push "t"; getVariable; push 1, "c"; getVariable; push "setMask"; callMethod; pop
        )"));
    });
    auto d = draw(std::move(movie), 1);
    // The glyphs start 2 pixels into the box: "a" from (22, 22), "b" from (42, 22).
    expect_probes(d->canvas, {{30, 30, red},     // in "a"
                              {50, 30, red},     // in "b", past the box
                              {30, 46, white},   // in the box, below the glyphs
                              {10, 30, white},   // on the border
                              {80, 80, white}}); // elsewhere
}

TEST(RenderText, ADeviceFontFieldDrawsInsideItsBoxOnly) {
    FieldLook look;
    look.box = {0, 50, 0, 30};
    look.text = "HHHHHHHHHH"; // wider than the box
    look.embedded = false;
    swf::Movie movie = written([&](swf::MovieWriter& w) {
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(2, look));
        place_at(w, 1, 2, 10, 10);
    });
    auto d = draw(std::move(movie));
    int inked = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            bool dark = channel(d->canvas.at(x, y), 16) < 128;
            bool in_box = x >= 10 && x < 60 && y >= 10 && y < 40;
            (in_box ? inked : outside) += dark;
        }
    EXPECT_GT(inked, 50); // the letters' stems
    EXPECT_EQ(outside, 0);
}

TEST(RenderText, PasswordFieldsShowAsterisksAndScrolledFieldsTheirLaterLines) {
    swf::Movie movie = written([](swf::MovieWriter& w) {
        w.define_font(square_font(1, U"*"), swf::TagCode::define_font2); // only the asterisk has a glyph
        FieldLook password;
        password.box = {0, 60, 0, 24};
        password.text = "ab";
        password.font = 1;
        password.password = true;
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(2, password));
        place_at(w, 1, 2, 0, 0);
        FieldLook lines = password;
        lines.password = false;
        lines.multiline = true;
        lines.text = "*\r**";
        w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(3, lines));
        place_at(w, 2, 3, 0, 50);
    });
    auto d = draw(std::move(movie));
    auto& scrolled = static_cast<EditText&>(*d->player->root()->display_list().objects().at(2));
    scrolled.scroll = 2;
    d->canvas = Canvas(100, 100);
    d->player->render(d->canvas.target());
    // Two asterisks' squares in the first field; the second shows its second line, of two squares,
    // at its top, and nothing of the first.
    expect_probes(d->canvas, {{3, 3, black}, {40, 20, black}, {43, 20, white}});
    expect_probes(d->canvas, {{3, 53, black}, {30, 60, black}, {43, 60, white}, {10, 75, white}});
}

TEST(RenderText, AFocusedInputFieldShowsItsCaretOrItsSelection) {
    auto movie_with = [](std::string_view script) {
        return written([&](swf::MovieWriter& w) {
            w.define_font(square_font(1, U"ab"), swf::TagCode::define_font2);
            FieldLook look;
            look.text = "ab";
            look.font = 1;
            look.read_only = false;
            w.raw_tag(std::uint16_t(swf::TagCode::define_edit_text), field_body(2, look));
            w.place_object(named(1, 2, "t"));
            w.do_action(swf::assemble_avm1(script));
        });
    };
    // The selection: a black band behind the first character, which shows white.
    auto selected = draw(movie_with(R"(
        push "t", 1, "Selection"
        getVariable
        push "setFocus"
        callMethod
        pop
        push 1, 0, 2, "Selection"
        getVariable
        push "setSelection"
        callMethod
        pop
    )"),
                         1);
    expect_probes(selected->canvas, {{10, 12, white}, {2, 3, white}, {30, 12, black}});
    // The caret: a one-pixel line where the selection collapsed, after the first character.
    auto caret = draw(movie_with(R"(
        push "t", 1, "Selection"
        getVariable
        push "setFocus"
        callMethod
        pop
        push 2, 2, 2, "Selection"
        getVariable
        push "setSelection"
        callMethod
        pop
    )"),
                      1);
    expect_probes(caret->canvas, {{10, 12, black}, {30, 12, black}, {42, 12, black}, {44, 12, white}});
}

} // namespace
} // namespace mv::engine
