// What scripts draw with MovieClip's drawing methods: the pixels it paints (fills closed at endFill,
// curves, gradients, clear), its extent and its outline for hit tests, and setMask over a drawn mask.
#include "mv/engine/hit_test.h"
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// A 200 x 100 movie of SWF 8 running `source` on its first frame, rendered at 200 x 100 pixels.
struct Drawn : PlayingMovie {
    Canvas canvas{200, 100};

    explicit Drawn(const std::string& source) {
        MovieBuilder b(200, 100);
        b.movie.header.version = 8;
        b.tag(actions(source + "stop\n"));
        player.load(b.build());
        player.render(canvas.target());
    }
};

constexpr uint32_t white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF;

TEST(RenderDrawing, FillsCurvesGradientsAndClearPaintWhatWasDrawn) {
    std::string source;
    // "a": a square given by three edges only, with a black pen; endFill closes it.
    source += empty_clip("a", 1, 10, 10) + method_call("a", "lineStyle", {"2"}) +
              method_call("a", "beginFill", {"16711680"}) + method_call("a", "lineTo", {"30", "0"}) +
              method_call("a", "lineTo", {"30", "30"}) + method_call("a", "lineTo", {"0", "30"}) +
              method_call("a", "endFill");
    // "b": a quarter disc bulging to the upper right from a curve.
    source += empty_clip("b", 2, 50, 10) + method_call("b", "beginFill", {"255"}) +
              method_call("b", "lineTo", {"0", "30"}) + method_call("b", "lineTo", {"30", "30"}) +
              method_call("b", "curveTo", {"30", "0", "0", "0"}) + method_call("b", "endFill");
    // "c": a linear gradient from red to blue across the 100 pixels from x = 90.
    source += empty_clip("c", 3, 90, 60) +
              "push \"m\", \"matrixType\", \"box\", \"x\", 0, \"y\", 0, \"w\", 100, "
              "\"h\", 30, \"r\", 0, 6; initObject; defineLocal\n" +
              "push \"m\"; getVariable; push 255, 0, 2; initArray; push 100, 100, 2; initArray; push 255, "
              "16711680, 2; initArray; push \"linear\", 5, \"c\"; getVariable; push \"beginGradientFill\"; "
              "callMethod; pop\n" +
              method_call("c", "lineTo", {"100", "0"}) + method_call("c", "lineTo", {"100", "30"}) +
              method_call("c", "lineTo", {"0", "30"}) + method_call("c", "endFill");
    // "d": drawn, then cleared.
    source += empty_clip("d", 4, 100, 10) + method_call("d", "beginFill", {"0"}) +
              method_call("d", "lineTo", {"30", "0"}) + method_call("d", "lineTo", {"30", "30"}) +
              method_call("d", "endFill") + method_call("d", "clear");
    // "e": a black line, then a green fill over it, then a red line over the fill.
    source += empty_clip("e", 5, 150, 10) + method_call("e", "lineStyle", {"4"}) +
              method_call("e", "moveTo", {"0", "10"}) + method_call("e", "lineTo", {"40", "10"}) +
              method_call("e", "lineStyle") + method_call("e", "moveTo", {"0", "0"}) +
              method_call("e", "beginFill", {"65280"}) + method_call("e", "lineTo", {"40", "0"}) +
              method_call("e", "lineTo", {"40", "40"}) + method_call("e", "lineTo", {"0", "40"}) +
              method_call("e", "endFill") + method_call("e", "lineStyle", {"4", "16711680"}) +
              method_call("e", "moveTo", {"0", "30"}) + method_call("e", "lineTo", {"40", "30"});
    Drawn run(source);
    struct Probe {
        int x, y;
        uint32_t expected;
        const char* what;
    } probes[] = {
        {25, 25, red, "inside the square"},
        {38, 38, red, "the corner the closing edge reaches"},
        {10, 25, 0xFF000000, "the closing edge, stroked"},
        {45, 25, white, "right of the square"},
        {55, 35, blue, "the quarter disc, near its corner"},
        {75, 15, white, "outside the curve, at the square's corner"},
        {72, 25, blue, "inside the curve's bulge"},
        {92, 75, red, "the gradient's start"},
        {187, 75, blue, "the gradient's end"},
        {125, 30, white, "the cleared drawing"},
        {170, 20, 0xFF00FF00, "a line under a later fill"},
        {170, 40, red, "a line over an earlier fill"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(run.canvas.at(p.x, p.y), p.expected, 12))
            << p.what << ": " << hex(run.canvas.at(p.x, p.y));
    uint32_t middle = run.canvas.at(140, 75);
    EXPECT_GT(channel(middle, 16), 60) << hex(middle);
    EXPECT_GT(channel(middle, 0), 60) << hex(middle);
}

TEST(RenderDrawing, BitmapFillsRepeatTheBitmapUnderTheirMatrix) {
    // A 2 x 1 bitmap, red then blue, scaled 10 times: 10 pixel columns of each, repeated.
    std::string source =
        "push \"bmp\", 16711680, false, 1, 2, 4, \"flash\"; getVariable; push \"display\"; getMember; "
        "push \"BitmapData\"; newMethod; defineLocal\n" +
        std::string("push 255, 0, 1, 3, \"bmp\"; getVariable; push \"setPixel\"; callMethod; pop\n") +
        empty_clip("f", 1, 10, 10) +
        "push \"m\", \"a\", 10, \"b\", 0, \"c\", 0, \"d\", 10, \"tx\", 0, \"ty\", 0, 6; "
        "initObject; defineLocal\n" +
        "push false, true, \"m\"; getVariable; push \"bmp\"; getVariable; push 4, \"f\"; getVariable; push "
        "\"beginBitmapFill\"; callMethod; pop\n" +
        method_call("f", "lineTo", {"60", "0"}) + method_call("f", "lineTo", {"60", "20"}) +
        method_call("f", "lineTo", {"0", "20"}) + method_call("f", "endFill");
    Drawn run(source);
    for (auto [x, expected] : {std::pair{15, red}, {25, blue}, {35, red}, {45, blue}, {75, white}})
        EXPECT_TRUE(near(run.canvas.at(x, 20), expected)) << x << ": " << hex(run.canvas.at(x, 20));
}

TEST(RenderDrawing, ADrawnShapeHasItsExtentAndItsOutline) {
    // "r" at (20, 20): a 40 x 40 square with a 20 x 20 hole (one fill, two sub-paths), then a 4 pixel
    // line from its corner.
    std::string source = empty_clip("r", 1, 20, 20) + method_call("r", "beginFill", {"255"}) +
                         method_call("r", "lineTo", {"40", "0"}) + method_call("r", "lineTo", {"40", "40"}) +
                         method_call("r", "lineTo", {"0", "40"}) + method_call("r", "moveTo", {"10", "10"}) +
                         method_call("r", "lineTo", {"30", "10"}) + method_call("r", "lineTo", {"30", "30"}) +
                         method_call("r", "lineTo", {"10", "30"}) + method_call("r", "endFill");
    auto trace_of = [](std::string expression_source) { return expression_source + "trace\n"; };
    auto hit = [&](int x, int y, bool shape) {
        return trace_of("push " + std::string(shape ? "true" : "false") + ", " + std::to_string(y) + ", " +
                        std::to_string(x) + ", 3, \"r\"; getVariable; push \"hitTest\"; callMethod\n");
    };
    source += trace_of("push \"r\"; getVariable; push \"_width\"; getMember\n");
    source += hit(25, 25, true) + hit(40, 40, true) + hit(40, 40, false) + hit(65, 40, true);
    source += method_call("r", "lineStyle", {"4"}) + method_call("r", "moveTo", {"40", "40"}) +
              method_call("r", "lineTo", {"60", "40"});
    source += "push 0, \"r\"; getVariable; push \"getBounds\"; callMethod; push \"xMax\"; getMember; trace\n";
    // getRect leaves the line's width out.
    source += "push 0, \"r\"; getVariable; push \"getRect\"; callMethod; push \"xMax\"; getMember; trace\n";
    source += trace_of("push \"r\"; getVariable; push \"_height\"; getMember\n");
    Drawn run(source);
    EXPECT_EQ(run.traces(), (Lines{"40", "true", "false", "true", "false", "62", "60", "42"}));
    // The pointer finds the clip on its fill, not in the hole.
    const DisplayObject& clip = *run.player.root()->display_list().at(script_depth_base + 1);
    EXPECT_TRUE(hit_test(clip, {25 * 20, 25 * 20}));
    EXPECT_FALSE(hit_test(clip, {40 * 20, 40 * 20}));
}

TEST(RenderDrawing, SetMaskShowsAClipOnlyWhereADrawnMaskCovers) {
    std::string source = empty_clip("s", 1) + method_call("s", "beginFill", {"16711680"}) +
                         method_call("s", "lineTo", {"100", "0"}) +
                         method_call("s", "lineTo", {"100", "100"}) +
                         method_call("s", "lineTo", {"0", "100"}) + method_call("s", "endFill");
    // The mask, green, covers x 20..40 only: its 10 pixel pen does not count.
    source += empty_clip("m", 2, 20) + method_call("m", "lineStyle", {"10"}) +
              method_call("m", "beginFill", {"65280"}) + method_call("m", "lineTo", {"20", "0"}) +
              method_call("m", "lineTo", {"20", "100"}) + method_call("m", "lineTo", {"0", "100"}) +
              method_call("m", "endFill");
    source += "push \"m\", 1, \"s\"; getVariable; push \"setMask\"; callMethod; trace\n";
    Drawn run(source);
    EXPECT_EQ(run.traces(), (Lines{"true"}));
    EXPECT_TRUE(near(run.canvas.at(30, 50), red)) << hex(run.canvas.at(30, 50));
    EXPECT_TRUE(near(run.canvas.at(10, 50), white)) << hex(run.canvas.at(10, 50));
    EXPECT_TRUE(near(run.canvas.at(17, 50), white)) << hex(run.canvas.at(17, 50));
    EXPECT_TRUE(near(run.canvas.at(60, 50), white)) << hex(run.canvas.at(60, 50));
    // Only the masked clip answers the pointer, and only under its mask.
    const DisplayObject& masked = *run.player.root()->display_list().at(script_depth_base + 1);
    EXPECT_TRUE(hit_test(masked, {30 * 20, 50 * 20}));
    EXPECT_FALSE(hit_test(masked, {60 * 20, 50 * 20}));
}

TEST(RenderDrawing, ClipsMaskingOneAnotherOrTheirParentStaySafe) {
    std::string square = method_call("NAME", "beginFill", {"255"}) +
                         method_call("NAME", "lineTo", {"50", "0"}) +
                         method_call("NAME", "lineTo", {"50", "50"}) + method_call("NAME", "endFill");
    auto drawn = [&](std::string name) {
        std::string source = square;
        for (std::size_t at; (at = source.find("NAME")) != std::string::npos;)
            source.replace(at, 4, name);
        return source;
    };
    std::string source = empty_clip("a", 1) + drawn("a") + empty_clip("b", 2) + drawn("b");
    source += "push \"b\", 1, \"a\"; getVariable; push \"setMask\"; callMethod; pop\n";
    source += "push \"a\", 1, \"b\"; getVariable; push \"setMask\"; callMethod; pop\n";
    // "p" holds "c", which p masks.
    source += empty_clip("p", 3, 100) + drawn("p") +
              "push 1, \"c\", 2, \"p\"; getVariable; push \"createEmptyMovieClip\"; callMethod; pop\n" +
              drawn("p.c") + "push \"p\", 1, \"p.c\"; getVariable; push \"setMask\"; callMethod; pop\n";
    for (std::string clip : {"a", "b", "p.c"})
        source += "push true, 10, " + std::string(clip == "p.c" ? "140" : "40") + ", 3, \"" + clip +
                  "\"; getVariable; push \"hitTest\"; callMethod; typeof; trace\n";
    Drawn run(source);
    EXPECT_EQ(run.traces(), (Lines{"boolean", "boolean", "boolean"}));
}

TEST(RenderDrawing, HostileArgumentsStayBounded) {
    // Coordinates past any twip count, numbers that are none, a pen wider than the player allows,
    // gradients the player refuses (16 stops, a flat matrix) and a bitmap fill of no bitmap.
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += std::to_string(i * 16) + ", ";
    std::string source =
        empty_clip("h", 1) + method_call("h", "lineStyle", {"1e9"}) +
        method_call("h", "moveTo", {"1e309", "\"y\""}) + method_call("h", "lineTo", {"1e300", "\"NaN\""}) +
        method_call("h", "curveTo", {"\"x\"", "1e300", "1e-300", "1e300"}) +
        "push \"m\", \"a\", 0, \"b\", 0, \"c\", 0, \"d\", 0, \"tx\", 0, \"ty\", 0, 6; "
        "initObject; defineLocal\n" +
        "push \"m\"; getVariable; push " + sixteen + "16; initArray; push " + sixteen +
        "16; initArray; push " + sixteen +
        "16; initArray; push \"linear\", 5, \"h\"; getVariable; push \"beginGradientFill\"; "
        "callMethod; pop\n" +
        method_call("h", "lineTo", {"10", "10"}) +
        "push \"m\"; getVariable; push 0, 1; initArray; push 100, 1; initArray; push 255, 1; "
        "initArray; push \"radial\", 5, \"h\"; getVariable; push \"beginGradientFill\"; "
        "callMethod; pop\n" +
        method_call("h", "lineTo", {"20", "20"}) + method_call("h", "beginBitmapFill", {"123"}) +
        method_call("h", "lineTo", {"30", "10"}) + method_call("h", "endFill") +
        "push \"h\"; getVariable; push \"_width\"; getMember; typeof; trace\n" +
        "push true, 50, 50, 3, \"h\"; getVariable; push \"hitTest\"; callMethod; typeof; trace\n";
    Drawn run(source);
    EXPECT_EQ(run.traces(), (Lines{"number", "boolean"}));
}

} // namespace
} // namespace mv::engine
