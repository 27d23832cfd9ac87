// The MovieClip members that read and change the display from script: _width and _height, getBounds,
// hitTest, localToGlobal and globalToLocal, blendMode, useHandCursor.
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId box = 1, holder = 2;

// A 100 x 80 movie of SWF 8 whose first frame runs `source`, with a sprite "a" at (10, 0), stretched
// twice along x, that holds a 40 x 20 box at its origin, and an empty sprite "e".
struct Playing : PlayingMovie {
    explicit Playing(std::string_view source) {
        MovieBuilder b(100, 80);
        b.movie.header.version = 8;
        b.define(rect_shape(box, 0, 0, 40, 20, solid(rgb(255, 0, 0))));
        b.define(sprite(holder, {{place(1, box)}}));
        swf::PlaceObject a = place(1, holder, swf::Matrix{2, 0, 0, 1, 200, 0});
        a.name = "a";
        swf::PlaceObject e = place(2, holder + 1);
        e.name = "e";
        b.define(sprite(holder + 1, {{}}));
        b.tag(a).tag(e).tag(actions(source));
        player.load(b.build());
    }
};

// Traces the four sides of the bounds object in "b".
constexpr std::string_view trace_bounds = R"as(
    push "b"; getVariable; push "xMin"; getMember
    push ","; add2; push "b"; getVariable; push "xMax"; getMember; add2
    push ","; add2; push "b"; getVariable; push "yMin"; getMember; add2
    push ","; add2; push "b"; getVariable; push "yMax"; getMember; add2; trace
)as";

TEST(ClipDisplay, SizeAndBoundsFollowTheContent) {
    std::string source = R"as(
        push "a"; getVariable; push "_width"; getMember; trace
        push "a"; getVariable; push "_height"; getMember; trace
        push "b", 0, "a"; getVariable; push "getBounds"; callMethod; setVariable
    )as";
    source += trace_bounds;
    source += R"as(
        push "b", "_root"; getVariable; push 1, "a"; getVariable; push "getBounds"; callMethod; setVariable
    )as";
    source += trace_bounds;
    source += R"as(
        push "b", 0, "e"; getVariable; push "getRect"; callMethod; setVariable
    )as";
    source += trace_bounds;
    source += R"as(
        push "b", "nowhere", 1, "a"; getVariable; push "getBounds"; callMethod; setVariable
        push "b"; getVariable; typeOf; trace
        push "a"; getVariable; push "_width", 40; setMember
        push "a"; getVariable; push "_xscale"; getMember; trace
        push "e"; getVariable; push "_height", 40; setMember
        push "e"; getVariable; push "_height"; getMember; trace
        push "e"; getVariable; push "_yscale"; getMember; trace
        stop
    )as";
    Playing run(source);
    EXPECT_EQ(run.traces(),
              (Lines{"80", "20", "0,40,0,20", "10,90,0,20", "6710886.35,6710886.35,6710886.35,6710886.35",
                     "undefined", "100", "0", "100"}));
}

TEST(ClipDisplay, HitTestAndPointConversions) {
    Playing run(R"as(
        push 10, 50, 2, "a"; getVariable; push "hitTest"; callMethod; trace
        push true, 10, 95, 3, "a"; getVariable; push "hitTest"; callMethod; trace
        push "e"; getVariable; push 1, "a"; getVariable; push "hitTest"; callMethod; trace
        push "a"; getVariable; push 1, "a"; getVariable; push "hitTest"; callMethod; trace
        push "p", "x", 40, "y", 20, 2; initObject; setVariable
        push "p"; getVariable; push 1, "a"; getVariable; push "localToGlobal"; callMethod; pop
        push "p"; getVariable; push "x"; getMember; push ","; add2; push "p"; getVariable; push "y"; getMember; add2; trace
        push "p"; getVariable; push 1, "a"; getVariable; push "globalToLocal"; callMethod; pop
        push "p"; getVariable; push "x"; getMember; push ","; add2; push "p"; getVariable; push "y"; getMember; add2; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"true", "false", "false", "true", "90,20", "40,20"}));
}

// blendMode takes a mode's exact name, its number (wrapped to a byte), or null/undefined for normal;
// anything else leaves the mode as it was.
TEST(ClipDisplay, BlendModeAndHandCursor) {
    Playing run(R"as(
        push "a"; getVariable; push "blendMode"; getMember; trace
        push "a"; getVariable; push "blendMode", 259; setMember
        push "a"; getVariable; push "blendMode"; getMember; trace
        push "a"; getVariable; push "blendMode", "Layer"; setMember
        push "a"; getVariable; push "blendMode"; getMember; trace
        push "a"; getVariable; push "blendMode", -1; setMember
        push "a"; getVariable; push "blendMode"; getMember; trace
        push "a"; getVariable; push "blendMode", "hardlight"; setMember
        push "a"; getVariable; push "blendMode"; getMember; trace
        push "a"; getVariable; push "blendMode", null; setMember
        push "a"; getVariable; push "blendMode"; getMember; trace
        push "a"; getVariable; push "useHandCursor"; getMember; trace
        stop
    )as");
    EXPECT_EQ(run.traces(),
              (Lines{"normal", "multiply", "multiply", "multiply", "hardlight", "normal", "true"}));
}

} // namespace
} // namespace mv::engine
