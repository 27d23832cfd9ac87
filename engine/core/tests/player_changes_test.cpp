// What a frame step reports as changed, how the stage sits in the object rectangle, and the two
// background modes.

#include "mv/engine/movie_player.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr uint32_t white = 0xFFFFFFFF, red = 0xFFFF0000, green = 0xFF00FF00;

bool touches(const DirtyRegion& region, const PixelRect& r) {
    for (const PixelRect& d : region.rects())
        if (d.intersects(r)) return true;
    return false;
}

struct PlayerFixture : ::testing::Test {
    HeadlessHost host;
    MoviePlayer player{host.host()};
};

using PlayerChanges = PlayerFixture;

TEST_F(PlayerChanges, MovingObjectReportsOldAndNewBoundsAndStaticFramesNothing) {
    MovieBuilder b(200, 100);
    b.define(rect_shape(1, 0, 0, 10, 10, solid(rgb(255, 0, 0))));
    b.define(rect_shape(2, 0, 0, 10, 10, solid(rgb(0, 255, 0))));
    b.tag(place(1, 1, translate(20, 20))).tag(place(2, 2, translate(150, 50)));
    b.next_frame().tag(move(1, translate(100, 20)));
    b.next_frame();
    player.load(b.build());
    EXPECT_EQ(host.clock.frame_rate(), 24.0);
    host.invalidation.clear();

    player.advance();
    const DirtyRegion& changes = player.last_changes();
    EXPECT_TRUE(covered(changes, {20, 20, 30, 30}));
    EXPECT_TRUE(covered(changes, {100, 20, 110, 30}));
    EXPECT_FALSE(touches(changes, {50, 20, 80, 30})) << "the gap between is not redrawn";
    EXPECT_FALSE(touches(changes, {150, 50, 160, 60})) << "the still object is not redrawn";
    EXPECT_EQ(host.invalidation.rects(), changes.rects());

    host.invalidation.clear();
    player.advance(); // frame 2 changes nothing
    EXPECT_TRUE(player.last_changes().empty());
    EXPECT_TRUE(host.invalidation.rects().empty());
}

// Five frames on a blue stage: a red 20 by 10 pixel bar placed in the first frame and moved 10
// pixels to the right by each later one, written as a file so the reader takes part.
std::vector<uint8_t> moving_bar_file() {
    swf::MovieWriter movie(8, {0, 100 * 20, 0, 50 * 20}, 10);
    movie.set_background_color(rgb(0, 0, 255));
    swf::ShapeBuilder bar(1);
    bar.rect({0, 20 * 20, 0, 10 * 20}, bar.add_solid_fill(rgb(255, 0, 0)));
    movie.define_shape(bar.build());
    movie.place_object(place(1, 1, translate(0, 0)));
    movie.show_frame();
    for (int f = 1; f < 5; ++f) {
        movie.place_object(move(1, translate(f * 10, 0)));
        movie.show_frame();
    }
    return movie.finish();
}

TEST_F(PlayerChanges, AJumpWhileStoppedReportsAndDrawsTheFrameItLandsOn) {
    const std::vector<uint8_t> file = moving_bar_file();
    ASSERT_TRUE(player.load_bytes(file));
    player.advance();
    player.stop();
    ASSERT_EQ(player.current_frame(), 1u);

    host.invalidation.clear();
    player.goto_frame(3);
    EXPECT_EQ(player.current_frame(), 3u);
    EXPECT_TRUE(covered(player.last_changes(), {10, 0, 30, 10})) << "where the bar was";
    EXPECT_TRUE(covered(player.last_changes(), {30, 0, 50, 10})) << "where it is now";
    EXPECT_EQ(host.invalidation.rects(), player.last_changes().rects());
    Canvas c(100, 50);
    player.render(c.target());
    EXPECT_EQ(c.at(35, 5), red);
    EXPECT_EQ(c.at(15, 5), 0xFF0000FFu) << "the stage where the bar was";

    host.invalidation.clear();
    player.goto_frame(1); // and back, rebuilt from the first frame
    EXPECT_TRUE(covered(player.last_changes(), {10, 0, 30, 10}));
    EXPECT_TRUE(covered(player.last_changes(), {30, 0, 50, 10}));
    player.render(c.target());
    EXPECT_EQ(c.at(15, 5), red);
    EXPECT_EQ(c.at(35, 5), 0xFF0000FFu);
}

TEST_F(PlayerChanges, ChangesInsideSpritesAndOfColourAndPresenceCount) {
    MovieBuilder b(200, 100);
    b.define(rect_shape(1, 0, 0, 10, 10, solid(rgb(255, 0, 0))));
    b.define(sprite(20, {{place(1, 1)}, {move(1, translate(30, 0))}}));
    b.tag(place(1, 20, translate(0, 50))).tag(place(2, 1, translate(150, 0)));
    b.next_frame();
    swf::PlaceObject recolour = move(2, translate(150, 0));
    recolour.color_transform = swf::ColorTransform{};
    recolour.color_transform->r_add = -255;
    b.tag(recolour).tag(place(3, 1, translate(100, 80)));
    player.load(b.build());
    player.advance();
    const DirtyRegion& changes = player.last_changes();
    EXPECT_TRUE(covered(changes, {0, 50, 10, 60}));    // the sprite's child, before
    EXPECT_TRUE(covered(changes, {30, 50, 40, 60}));   // and after
    EXPECT_TRUE(covered(changes, {150, 0, 160, 10}));  // recoloured in place
    EXPECT_TRUE(covered(changes, {100, 80, 110, 90})); // newly placed
}

TEST_F(PlayerChanges, WhatScriptsDrawIsRedrawnWhereItChanges) {
    auto square = [](std::string colour) {
        return method_call("d", "beginFill", {colour}) + method_call("d", "lineTo", {"20", "0"}) +
               method_call("d", "lineTo", {"20", "20"}) + method_call("d", "lineTo", {"0", "20"}) +
               method_call("d", "endFill");
    };
    MovieBuilder b(200, 100);
    b.tag(actions(empty_clip("d", 1, 20, 20)));
    b.next_frame().tag(actions(square("16711680")));
    // The same square in another colour: only what was drawn tells the two apart.
    b.next_frame().tag(actions(method_call("d", "clear") + square("65280")));
    b.next_frame().tag(actions(method_call("d", "clear")));
    b.next_frame().tag(actions("stop"));
    player.load(b.build());
    for (const char* step : {"drawn", "redrawn", "cleared"}) {
        SCOPED_TRACE(step);
        player.advance();
        EXPECT_TRUE(covered(player.last_changes(), {20, 20, 40, 40}));
        EXPECT_FALSE(touches(player.last_changes(), {60, 20, 100, 40}));
    }
    player.advance();
    EXPECT_TRUE(player.last_changes().empty());
}

TEST_F(PlayerChanges, FiltersCountWithWhatTheyAddAroundTheObject) {
    MovieBuilder b(200, 100);
    b.define(rect_shape(1, 0, 0, 10, 10, solid(rgb(255, 0, 0))));
    b.tag(place(1, 1, translate(50, 50)));
    swf::GlowFilter glow;
    glow.style.blur_x = glow.style.blur_y = 20; // ten pixels on each side
    swf::PlaceObject glowing = move(1, translate(50, 50));
    glowing.version = 3;
    glowing.filters = {glow};
    b.next_frame().tag(glowing);
    swf::PlaceObject recoloured = glowing;
    std::get<swf::GlowFilter>(recoloured.filters[0]).color = rgb(0, 0, 255);
    b.next_frame().tag(recoloured);
    b.next_frame().tag(move(1, translate(60, 50)));
    player.load(b.build());
    player.advance(); // the glow appears
    EXPECT_TRUE(covered(player.last_changes(), {40, 40, 70, 70}));
    player.advance(); // its colour changes
    EXPECT_TRUE(covered(player.last_changes(), {40, 40, 70, 70}));
    player.advance(); // the glowing object moves: where the glow was and is
    EXPECT_TRUE(covered(player.last_changes(), {40, 40, 80, 70}));
}

TEST_F(PlayerChanges, AViewportChangeRedrawsEverything) {
    MovieBuilder b(100, 100, rgb(0, 0, 255));
    player.load(b.build());
    player.set_viewport({0, 0, 300, 200});
    ASSERT_EQ(player.last_changes().rects().size(), 1u);
    EXPECT_EQ(player.last_changes().rects()[0], (PixelRect{0, 0, 300, 200}));
}

// Written as a file: the first of three SetBackgroundColor tags (two in the first frame, one in the
// second) colours the stage for good.
TEST_F(PlayerChanges, TheFirstBackgroundColourOfAMovieStays) {
    swf::MovieWriter movie(8, {0, 40 * 20, 0, 30 * 20}, 10);
    movie.set_background_color(rgb(244, 0, 0));
    movie.set_background_color(rgb(0, 255, 0));
    movie.show_frame();
    movie.set_background_color(rgb(0, 0, 255));
    movie.show_frame();
    const std::vector<uint8_t> file = movie.finish();
    ASSERT_TRUE(player.load_bytes(file));
    for (int frame = 0; frame < 3; ++frame) {
        player.advance();
        EXPECT_EQ(player.background(), rgb(244, 0, 0)) << "frame " << frame;
    }
    EXPECT_TRUE(player.last_changes().empty());
    Canvas c(40, 30);
    player.render(c.target());
    EXPECT_EQ(c.at(20, 15), 0xFFF40000u);
}

TEST_F(PlayerChanges, ShowAllCentresTheStageAndLetterboxesWithTheBackground) {
    MovieBuilder b(100, 50, rgb(0, 0, 255));
    b.define(rect_shape(1, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).tag(place(1, 1));
    player.load(b.build());
    player.set_viewport({0, 0, 200, 200}); // scale 2, stage 200x100 at y 50..150
    StagePlacement p = player.placement();
    EXPECT_DOUBLE_EQ(p.scale, 2.0);
    EXPECT_DOUBLE_EQ(p.offset_y, 50.0);
    Canvas c(200, 200);
    player.render(c.target());
    EXPECT_EQ(c.at(0, 50), red);
    EXPECT_EQ(c.at(19, 69), red);
    EXPECT_EQ(c.at(20, 69), 0xFF0000FFu);
    EXPECT_EQ(c.at(100, 10), 0xFF0000FFu) << "letterbox band";
    EXPECT_EQ(c.at(100, 190), 0xFF0000FFu);
}

TEST_F(PlayerChanges, TransparentModeDrawsOverTheTarget) {
    MovieBuilder b(100, 100, rgb(0, 0, 255));
    swf::PlaceObject half = place(2, 1, translate(50, 0));
    half.color_transform = swf::ColorTransform{};
    half.color_transform->a_mult = 128;
    b.define(rect_shape(1, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).tag(place(1, 1)).tag(half);
    player.load(b.build());
    player.set_transparent(true);
    Canvas c(100, 100, green);
    player.render(c.target());
    EXPECT_EQ(c.at(5, 5), red);
    EXPECT_EQ(c.at(50, 50), green) << "no background painted";
    EXPECT_TRUE(near(c.at(55, 5), 0xFF807F00)) << hex(c.at(55, 5));

    Canvas empty(100, 100, 0);
    player.render(empty.target());
    EXPECT_EQ(empty.at(50, 50), 0u);
    EXPECT_TRUE(near(empty.at(55, 5), 0x80800000)) << "premultiplied half red: " << hex(empty.at(55, 5));
}

TEST_F(PlayerChanges, RenderingStaysInsideTheClipAndFollowsTheOrigin) {
    MovieBuilder b(50, 50, rgb(255, 255, 255));
    b.define(rect_shape(1, 0, 0, 50, 50, solid(rgb(255, 0, 0)))).tag(place(1, 1));
    player.load(b.build());
    player.set_viewport({0, 0, 50, 50});
    Canvas c(100, 100, 0xFF000000);
    RenderTarget t = c.target();
    t.origin_x = 5;
    t.origin_y = 5;
    t.clip = {{10, 10, 20, 20}, {40, 40, 80, 80}};
    player.render(t);
    EXPECT_EQ(c.at(10, 10), red);
    EXPECT_EQ(c.at(19, 19), red);
    EXPECT_EQ(c.at(20, 20), 0xFF000000u) << "between the clip rectangles";
    EXPECT_EQ(c.at(54, 54), red);
    EXPECT_EQ(c.at(55, 55), 0xFF000000u) << "outside the object rectangle";
    EXPECT_EQ(c.at(4, 4), 0xFF000000u);
}

TEST_F(PlayerChanges, BadInputIsRefusedCleanly) {
    std::string error;
    const uint8_t junk[] = {'F', 'W', 'S', 10, 3, 0, 0, 0};
    EXPECT_FALSE(player.load_bytes(junk, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(player.loaded());
    // Nothing loaded: transport does nothing, rendering paints the background only.
    player.advance();
    player.goto_frame(3);
    EXPECT_EQ(player.total_frames(), 0u);
    player.set_viewport({0, 0, 10, 10});
    Canvas c(10, 10);
    player.render(c.target());
    EXPECT_EQ(c.at(5, 5), white);
    RenderTarget broken = c.target();
    broken.stride = 4; // shorter than a row
    player.render(broken);
}

TEST_F(PlayerChanges, TransportFollowsTheHostsCalls) {
    MovieBuilder b(10, 10);
    b.next_frame().next_frame().tag(swf::FrameLabel{"end", false});
    b.movie.timeline.labels["end"] = 2;
    player.load(b.build());
    EXPECT_EQ(player.total_frames(), 3u);
    EXPECT_TRUE(player.playing());
    player.forward();
    EXPECT_EQ(player.current_frame(), 1u);
    player.back();
    player.back();
    EXPECT_EQ(player.current_frame(), 0u);
    EXPECT_TRUE(player.goto_label("end"));
    EXPECT_FALSE(player.goto_label("nowhere"));
    EXPECT_EQ(player.current_frame(), 2u);
    player.set_loop(false);
    player.advance();
    EXPECT_EQ(player.current_frame(), 2u);
    EXPECT_FALSE(player.playing());
    player.rewind();
    player.play();
    player.advance();
    EXPECT_EQ(player.current_frame(), 1u);
}

} // namespace
} // namespace mv::engine
