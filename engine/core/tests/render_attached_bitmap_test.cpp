// BitmapData attached to a clip: drawn a pixel to a stage pixel under the clip's transform, live as
// scripts change the pixels (which counts as a change of the frame), and gone once disposed.
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mv::engine {
namespace {

using namespace test;

constexpr std::uint32_t white = 0xFFFFFFFF;

// bmp = new flash.display.BitmapData(10, 10, false, 0xFF0000); holder.attachBitmap(bmp, 1) with the
// holder clip at (20, 10); frame 2 runs `second` and stops.
swf::Movie attached_movie(std::string_view second) {
    constexpr swf::CharacterId holder = 1, speck = 2;
    MovieBuilder b(60, 40);
    swf::PlaceObject place_holder = named(1, holder, "holder");
    place_holder.matrix = translate(20, 10);
    // A speck of its own, under the bitmap, so the clip has a shape's extent beside the bitmap's.
    b.define(rect_shape(speck, 0, 0, 1, 1, solid(rgb(255, 0, 0))))
        .define(sprite(holder, {{place(1, speck)}}))
        .tag(place_holder)
        .tag(actions(R"(
            push "bmp"; push 16711680, false, 10, 10, 4; push "flash"; getVariable; push "display"; getMember;
            push "BitmapData"; newMethod; setVariable
            push 1; push "bmp"; getVariable; push 2; push "holder"; getVariable; push "attachBitmap";
            callMethod; pop)"));
    b.next_frame().tag(actions(std::string(second) + "; stop"));
    return b.build();
}

struct Playing : PlayingMovie {
    Canvas canvas{60, 40};

    explicit Playing(swf::Movie movie) {
        player.load(std::move(movie));
        player.set_viewport({0, 0, 60, 40});
    }
    void draw() { player.render(canvas.target()); }
    void step() {
        player.advance();
        draw();
    }
};

TEST(AttachedBitmap, ShowsTheBitmapDataAndItsLaterChanges) {
    // bmp.fillRect(new flash.geom.Rectangle(0, 0, 5, 10), 0x0000FF)
    Playing run(attached_movie(R"(
        push 255; push 10, 5, 0, 0, 4; push "flash"; getVariable; push "geom"; getMember; push "Rectangle";
        newMethod; push 2; push "bmp"; getVariable; push "fillRect"; callMethod; pop)"));
    run.draw(); // the first frame
    EXPECT_EQ(run.canvas.at(25, 15), 0xFFFF0000u);
    EXPECT_EQ(run.canvas.at(19, 15), white);
    EXPECT_EQ(run.canvas.at(30, 15), white);
    run.step();
    EXPECT_EQ(run.canvas.at(22, 15), 0xFF0000FFu);
    EXPECT_EQ(run.canvas.at(27, 15), 0xFFFF0000u);
    bool redrawn = false;
    for (const PixelRect& r : run.player.last_changes().rects())
        redrawn = redrawn || r.contains({20, 10, 25, 20});
    EXPECT_TRUE(redrawn) << "changed pixels count as a change";
}

TEST(AttachedBitmap, AFilteredClipKeepsItsBitmapWhole) {
    // holder.filters = [new flash.filters.GlowFilter()]: red, 6 pixels of blur, strength 2.
    Playing run(attached_movie(R"(
        push "holder"; getVariable; push "filters"; push 0; push "flash"; getVariable; push "filters";
        getMember; push "GlowFilter"; newMethod; push 1; initArray; setMember)"));
    run.step();
    EXPECT_EQ(run.canvas.at(21, 11), 0xFFFF0000u);
    EXPECT_EQ(run.canvas.at(28, 18), 0xFFFF0000u);
    std::uint32_t beside = run.canvas.at(31, 15); // the glow, a pixel past the bitmap
    EXPECT_EQ(beside >> 16 & 0xFF, 0xFFu);
    EXPECT_LT(beside & 0xFF, 0xF0u) << hex(beside);
}

TEST(AttachedBitmap, DisposedBitmapsShowNothing) {
    Playing run(attached_movie(R"(push 0; push "bmp"; getVariable; push "dispose"; callMethod; pop)"));
    run.draw();
    EXPECT_EQ(run.canvas.at(25, 15), 0xFFFF0000u);
    run.step();
    EXPECT_EQ(run.canvas.at(25, 15), white);
}

} // namespace
} // namespace mv::engine
