// Objects drawn as pictures of their own: every blend mode against the colours it should leave, alpha
// and erase on an enclosing layer, filters from the timeline reaching past the object, and the
// scripts' filters, scrollRect and cacheAsBitmap.
#include "mv/swf/reader.h"
#include "mv/swf/shape_builder.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mv::engine {
namespace {

using namespace test;

constexpr swf::CharacterId below_id = 1, above_id = 2, layer_sprite = 3;
constexpr std::uint32_t white = 0xFFFFFFFF;

swf::PlaceObject placed(std::uint16_t depth, swf::CharacterId id, swf::BlendMode mode) {
    swf::PlaceObject p = place(depth, id);
    p.version = 3;
    p.blend_mode = mode;
    return p;
}

std::uint32_t pixel(int r, int g, int b) {
    auto c = [](int v) { return std::uint32_t(std::clamp(v, 0, 255)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

TEST(RenderLayers, EachBlendModeLeavesItsColour) {
    const int d[3] = {200, 100, 50}, s[3] = {100, 150, 250};
    auto each = [&](auto f) { return pixel(f(s[0], d[0]), f(s[1], d[1]), f(s[2], d[2])); };
    auto overlay = [](int top, int under) {
        return under < 128 ? 2 * top * under / 255 : 255 - 2 * (255 - top) * (255 - under) / 255;
    };
    struct Case {
        swf::BlendMode mode;
        std::uint32_t expected;
    };
    using M = swf::BlendMode;
    const Case cases[] = {
        {M::normal, pixel(s[0], s[1], s[2])},
        {M::layer, pixel(s[0], s[1], s[2])},
        {M::multiply, each([](int a, int b) { return a * b / 255; })},
        {M::screen, each([](int a, int b) { return a + b - a * b / 255; })},
        {M::lighten, each([](int a, int b) { return std::max(a, b); })},
        {M::darken, each([](int a, int b) { return std::min(a, b); })},
        {M::difference, each([](int a, int b) { return std::abs(a - b); })},
        {M::add, each([](int a, int b) { return a + b; })},
        {M::subtract, each([](int a, int b) { return b - a; })},
        {M::invert, each([](int, int b) { return 255 - b; })},
        {M::overlay, each(overlay)},
        {M::hardlight, each([&](int a, int b) { return overlay(b, a); })},
        // Straight onto the stage these change nothing.
        {M::alpha, pixel(d[0], d[1], d[2])},
        {M::erase, pixel(d[0], d[1], d[2])},
    };
    for (const Case& c : cases) {
        MovieBuilder b(40, 40);
        b.define(rect_shape(below_id, 0, 0, 40, 40, solid(rgb(d[0], d[1], d[2]))))
            .define(rect_shape(above_id, 10, 10, 20, 20, solid(rgb(s[0], s[1], s[2]))))
            .tag(place(1, below_id))
            .tag(placed(2, above_id, c.mode));
        Canvas canvas = draw(b.build(), 40, 40);
        EXPECT_TRUE(near(canvas.at(20, 20), c.expected, 2))
            << "mode " << int(c.mode) << ": " << hex(canvas.at(20, 20)) << ", expected " << hex(c.expected);
        EXPECT_EQ(canvas.at(5, 5), pixel(d[0], d[1], d[2]))
            << "mode " << int(c.mode) << " outside the object";
    }
}

TEST(RenderLayers, ButtonRecordsBlendWithTheirOwnModes) {
    constexpr swf::CharacterId button_id = 4;
    MovieBuilder b(40, 40);
    b.define(rect_shape(below_id, 0, 0, 40, 40, solid(rgb(200, 100, 50))))
        .define(rect_shape(above_id, 10, 10, 20, 20, solid(rgb(100, 150, 250))))
        .tag(place(1, below_id));
    b.define(button(button_id, {{swf::button_up, above_id, 1, {}, swf::BlendMode::multiply}}))
        .tag(place(2, button_id));
    Canvas canvas = draw(b.build(), 40, 40);
    EXPECT_TRUE(near(canvas.at(20, 20), pixel(100 * 200 / 255, 150 * 100 / 255, 250 * 50 / 255), 2))
        << hex(canvas.at(20, 20));
}

// DefineButtonCxform tints the records of the DefineButton it names, read from the written tags; a
// DefineButton2 keeps its records' own colours.
TEST(RenderLayers, ButtonCxformTintsADefineButtonsRecords) {
    auto written_button = [](swf::TagCode code) {
        swf::MovieWriter w(8, {0, 800, 0, 800}, 24);
        w.set_background_color({255, 255, 255});
        swf::ShapeBuilder square(above_id, 1);
        square.rect({200, 600, 200, 600}, square.add_solid_fill({200, 100, 50}));
        w.define_shape(square.build());
        swf::BitWriter button;
        button.u16(4);
        if (code == swf::TagCode::define_button2) {
            button.u8(0);  // not a menu
            button.u16(0); // no actions
        }
        button.u8(swf::button_up);
        button.u16(above_id);
        button.u16(1);
        swf::write_matrix(button, {});
        if (code == swf::TagCode::define_button2) swf::write_color_transform(button, {}, true);
        button.u8(0);                                          // the records end
        if (code == swf::TagCode::define_button) button.u8(0); // no actions
        w.raw_tag(std::uint16_t(code), button.data());
        swf::BitWriter tint;
        tint.u16(4);
        swf::ColorTransform blue;
        blue.r_mult = 0;
        blue.b_add = 255;
        swf::write_color_transform(tint, blue, false);
        w.raw_tag(std::uint16_t(swf::TagCode::define_button_cxform), tint.data());
        w.place_object(place(1, 4));
        w.show_frame();
        return draw(swf::read_movie(w.finish()), 40, 40);
    };
    Canvas tinted = written_button(swf::TagCode::define_button);
    EXPECT_TRUE(near(tinted.at(20, 20), pixel(0, 100, 255))) << hex(tinted.at(20, 20));
    EXPECT_TRUE(near(tinted.at(5, 5), white)) << hex(tinted.at(5, 5));
    Canvas own = written_button(swf::TagCode::define_button2);
    EXPECT_TRUE(near(own.at(20, 20), pixel(200, 100, 50))) << hex(own.at(20, 20));
}

// DefineScalingGrid: a 100-pixel red square with a blue top-left and a green top-right corner of 10
// pixels, its grid 10 pixels in from each side, keeps the corners 10 pixels wide scaled 3 times and
// half as wide; scripts read the grid as scale9Grid and can take it away.
TEST(RenderLayers, AScalingGridKeepsTheCornersUnscaled) {
    auto movie = [](bool script_clears) {
        swf::MovieWriter w(8, {0, 6400, 0, 4800}, 24);
        w.set_background_color({255, 255, 255});
        swf::ShapeBuilder square(1, 1);
        square.rect({0, 2000, 0, 2000}, square.add_solid_fill({255, 0, 0}));
        square.rect({0, 200, 0, 200}, square.add_solid_fill({0, 0, 255}));
        square.rect({1800, 2000, 0, 200}, square.add_solid_fill({0, 255, 0}));
        w.define_shape(square.build());
        w.define_sprite(sprite(2, {{place(1, 1)}}));
        swf::BitWriter grid;
        grid.u16(2);
        swf::write_rect(grid, {200, 1800, 200, 1800});
        w.raw_tag(std::uint16_t(swf::TagCode::define_scaling_grid), grid.data());
        swf::PlaceObject wide = named(1, 2, "wide");
        wide.matrix = swf::Matrix{3, 0, 0, 1, 0, 0};
        w.place_object(wide);
        swf::PlaceObject narrow = place(2, 2);
        narrow.matrix = swf::Matrix{0.5, 0, 0, 1, 0, 2400};
        w.place_object(narrow);
        std::string source = R"(
            push "wide"; getVariable; push "scale9Grid"; getMember; push "width"; getMember; trace
        )";
        if (script_clears) source += R"(push "wide"; getVariable; push "scale9Grid", null; setMember)";
        w.do_action(swf::assemble_avm1(source));
        w.show_frame();
        return swf::read_movie(w.finish());
    };
    const std::uint32_t red = pixel(255, 0, 0), blue = pixel(0, 0, 255), green = pixel(0, 255, 0);
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(movie(false));
    player.set_viewport({0, 0, 320, 240});
    Canvas gridded(320, 240);
    player.render(gridded.target());
    EXPECT_EQ(host.log.traces(), std::vector<std::string>{"80"});
    expect_probes(gridded, {{5, 5, blue},
                            {15, 5, red},
                            {285, 5, red},
                            {295, 5, green},
                            {150, 50, red},
                            {5, 50, red},
                            {7, 125, blue},
                            {12, 125, red},
                            {38, 125, red},
                            {45, 125, green},
                            {5, 185, red}});
    // Without its grid the wide one scales its corners with the rest.
    Canvas plain = draw(movie(true), 320, 240);
    expect_probes(plain, {{15, 5, blue}, {285, 5, green}, {7, 125, blue}});
}

TEST(RenderLayers, AlphaAndEraseWorkOnTheEnclosingLayerWithinTheirArea) {
    for (swf::BlendMode mode : {swf::BlendMode::alpha, swf::BlendMode::erase}) {
        // A layer clip of a red square, with a half-transparent square over its left half.
        MovieBuilder b(40, 40);
        b.define(rect_shape(below_id, 0, 0, 40, 40, solid(rgb(255, 0, 0))))
            .define(rect_shape(above_id, 0, 0, 20, 40, solid(rgb(0, 0, 0, 128))))
            .define(sprite(layer_sprite, {{place(1, below_id), placed(2, above_id, mode)}}))
            .tag(placed(1, layer_sprite, swf::BlendMode::layer));
        Canvas canvas = draw(b.build(), 40, 40);
        // Alpha keeps the layer at the square's alpha, erase takes that much away; over white either
        // way the red is half seen. Past the square the layer stays whole.
        EXPECT_TRUE(near(canvas.at(10, 20), 0xFFFF7F7F, 2)) << int(mode) << ": " << hex(canvas.at(10, 20));
        EXPECT_EQ(canvas.at(30, 20), 0xFFFF0000u) << int(mode);
    }
}

TEST(RenderLayers, FiltersFromTheTimelineReachPastTheObject) {
    swf::GlowFilter glow;
    glow.color = rgb(0, 0, 255);
    glow.style.blur_x = glow.style.blur_y = 5;
    glow.style.strength = 1;
    swf::PlaceObject p = place(1, below_id);
    p.version = 3;
    p.filters = {glow};
    MovieBuilder b(40, 40);
    b.define(rect_shape(below_id, 10, 10, 20, 20, solid(rgb(255, 0, 0)))).tag(p);
    Canvas canvas = draw(b.build(), 40, 40);
    EXPECT_EQ(canvas.at(20, 20), 0xFFFF0000u);
    // One pixel out, 2 of 5 columns of the glow's box are on the square: 40% blue over white.
    EXPECT_TRUE(near(canvas.at(9, 20), 0xFF9999FF, 3)) << hex(canvas.at(9, 20));
    EXPECT_EQ(canvas.at(5, 20), white);
}

TEST(RenderLayers, AFilteredObjectsOriginMovesToTheCentreOfItsPixel) {
    // A square from 0.2 to 10.2 pixels each way, at 10.1 across and 30.9 down: its origin goes to
    // (10.5, 30.5), so the square covers the pixel centres of columns 11..20 and rows 31..40. Drawn
    // where it is it would start at column 10; with its origin rounded, floored or only moved by half
    // a pixel it would cover columns 10..19 or rows 32..41.
    swf::PlaceObject p = place(1, below_id, translate(10.1, 30.9));
    p.version = 3;
    p.filters = {swf::BlurFilter{1, 1, 1}}; // too small to blur: only the placement shows
    MovieBuilder b(60, 60);
    b.define(rect_shape(below_id, 0.2, 0.2, 10, 10, solid(rgb(255, 0, 0)))).tag(p);
    Canvas canvas = draw(b.build(), 60, 60);
    constexpr std::uint32_t red = 0xFFFF0000u;
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    for (Probe probe : {Probe{11, 31, red}, Probe{20, 40, red}, Probe{10, 31, white}, Probe{21, 40, white},
                        Probe{11, 30, white}, Probe{20, 41, white}})
        EXPECT_EQ(canvas.at(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
}

TEST(RenderLayers, FiltersTooCostlyToRunLeaveTheObjectOut) {
    swf::PlaceObject p = place(1, below_id);
    p.version = 3;
    // Each blur reaches 1905 pixels out: the layer for twenty of them would be far too large.
    p.filters.assign(20, swf::BlurFilter{255, 255, 15});
    swf::PlaceObject q = place(2, above_id);
    q.version = 3;
    swf::ConvolutionFilter huge;
    huge.columns = huge.rows = 255;
    huge.matrix.assign(255 * 255, 1.0f);
    q.filters = {huge}; // past what scripts can make: left alone, the object drawn as it is
    MovieBuilder b(40, 40);
    b.define(rect_shape(below_id, 0, 0, 20, 40, solid(rgb(255, 0, 0))))
        .define(rect_shape(above_id, 20, 0, 20, 40, solid(rgb(0, 0, 255))))
        .tag(p)
        .tag(q);
    Canvas canvas = draw(b.build(), 40, 40);
    EXPECT_EQ(canvas.at(10, 20), white);
    EXPECT_EQ(canvas.at(30, 20), 0xFF0000FFu);
}

// A clip named "mc" holding a red square at 0..20 and a blue one at 20..40 across.
MovieBuilder two_squares(std::string_view script) {
    MovieBuilder b(60, 40);
    b.define(rect_shape(below_id, 0, 0, 20, 20, solid(rgb(255, 0, 0))))
        .define(rect_shape(above_id, 20, 0, 20, 20, solid(rgb(0, 0, 255))))
        .define(sprite(layer_sprite, {{place(1, below_id), place(2, above_id)}}))
        .tag(named(1, layer_sprite, "mc"))
        .tag(actions(script));
    return b;
}

// The stage once the first frame's scripts have run.
Canvas after_one_frame(const MovieBuilder& b) {
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(b.build());
    player.set_viewport({0, 0, 60, 40});
    player.advance();
    Canvas canvas(60, 40);
    player.render(canvas.target());
    return canvas;
}

TEST(RenderLayers, ScrollRectShowsAndShiftsThePartItNames) {
    // mc.scrollRect = new flash.geom.Rectangle(15, 0, 10, 10)
    MovieBuilder b = two_squares(R"(
        push "mc"; getVariable; push "scrollRect"; push 10, 10, 0, 15, 4; push "flash"; getVariable;
        push "geom"; getMember; push "Rectangle"; newMethod; setMember)");
    Canvas canvas = after_one_frame(b);
    EXPECT_EQ(canvas.at(2, 5), 0xFFFF0000u); // x 15..20 of the clip, now at 0..5
    EXPECT_EQ(canvas.at(7, 5), 0xFF0000FFu); // x 20..25, now at 5..10
    EXPECT_EQ(canvas.at(12, 5), white);      // past the rectangle
    EXPECT_EQ(canvas.at(2, 15), white);
}

// `mc` masked by a green 10 x 10 square clip `m` at (25, 5), never seen itself; `extra` runs after
// the setMask.
Canvas masked_by_script(std::string_view extra) {
    constexpr swf::CharacterId mask_shape = 5, mask_sprite = 6;
    MovieBuilder b = two_squares(
        std::string(R"(push "m"; getVariable; push 1; push "mc"; getVariable; push "setMask"; callMethod; pop
        )") +
        std::string(extra));
    swf::PlaceObject mask = named(2, mask_sprite, "m");
    mask.matrix = translate(25, 5);
    b.define(rect_shape(mask_shape, 0, 0, 10, 10, solid(rgb(0, 255, 0))))
        .define(sprite(mask_sprite, {{place(1, mask_shape)}}))
        .tag(mask);
    return after_one_frame(b);
}

TEST(RenderLayers, SetMaskShowsAClipOnlyWhereTheMaskClipCovers) {
    Canvas canvas = masked_by_script("");
    EXPECT_EQ(canvas.at(30, 10), 0xFF0000FFu); // blue through the mask
    EXPECT_EQ(canvas.at(10, 10), white);       // red outside it
    EXPECT_EQ(canvas.at(30, 18), white);       // blue outside it
}

TEST(RenderLayers, AMaskMovesWithItsScrollRectButIsNotCutByIt) {
    // m.scrollRect = new flash.geom.Rectangle(5, 0, 2, 2): the mask now covers 20..30 across.
    Canvas canvas = masked_by_script(R"(
        push "m"; getVariable; push "scrollRect"; push 2, 2, 0, 5, 4; push "flash"; getVariable;
        push "geom"; getMember; push "Rectangle"; newMethod; setMember)");
    EXPECT_EQ(canvas.at(22, 10), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(28, 12), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(32, 10), white);
}

TEST(RenderLayers, ScriptFiltersAreCopiedInAndOut) {
    MovieBuilder b = two_squares(R"(
        push "f"; push 2, 5, 5, 3; push "flash"; getVariable; push "filters"; getMember;
        push "BlurFilter"; newMethod; setVariable
        push "mc"; getVariable; push "filters"; push "f"; getVariable; push 1; initArray; setMember
        push "f"; getVariable; push "blurX"; push 10; setMember
        push "mc"; getVariable; push "filters"; getMember; push 0; getMember; push "blurX"; getMember; trace
        push "mc"; getVariable; push "filters"; getMember; push 0; getMember; push "blurX"; push 30; setMember
        push "mc"; getVariable; push "filters"; getMember; push 0; getMember; push "blurX"; getMember; trace
        push "mc"; getVariable; push "filters"; push "f"; getVariable; push "x", 3, 3; initArray; setMember
        push "mc"; getVariable; push "filters"; getMember; push "length"; getMember; trace
        push "mc"; getVariable; push "filters"; getMember; push 0; getMember; push "blurX"; getMember; trace
        push "g"; push 0; push "f"; getVariable; push "clone"; callMethod; setVariable
        push "g"; getVariable; push "quality"; push 99; setMember
        push "g"; getVariable; push "quality"; getMember; trace
        push "f"; getVariable; push "quality"; getMember; trace
        push "mc"; getVariable; push "cacheAsBitmap"; push true; setMember
        push "mc"; getVariable; push "cacheAsBitmap"; getMember; trace)");
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(b.build());
    player.advance();
    EXPECT_EQ(host.log.traces(), (std::vector<std::string>{"5", "5", "1", "10", "15", "2", "true"}));
}

} // namespace
} // namespace mv::engine
