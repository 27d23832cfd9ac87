// Display properties as scripts read and write them: the scale and rotation a script set read back,
// _width and _height against the turned box, what every kind of value does to a property, the
// player-wide settings every clip shows, and which clip a property action's target names.
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId box = 1, holder = 2;

// A 400 x 400 movie of SWF `version` with sprite "a" placed with `matrix` (at (10, 0) unless told)
// holding a 40 x 20 box at its origin, then `source`.
struct Playing : PlayingMovie {
    Playing(int version, std::string_view source, swf::Matrix matrix = translate(10, 0)) {
        MovieBuilder b(400, 400);
        b.movie.header.version = std::uint8_t(version);
        b.movie.header.file_length = 356;
        b.define(rect_shape(box, 0, 0, 40, 20, solid(rgb(255, 0, 0))));
        swf::Sprite a = sprite(holder, {{place(1, box)}});
        a.timeline.byte_length = 12;
        b.define(a);
        b.tag(named(1, holder, "a")).tag(move(1, matrix)).tag(actions(source));
        player.load(b.build());
    }
};

// `a.<property> = <value>`, then a trace of a.<property>; `value` is assembler text that pushes it.
std::string set_and_read(std::string_view property, std::string_view value) {
    std::string p(property);
    return "push \"a\"; getVariable; push \"" + p + "\"; " + std::string(value) + "; setMember\n" +
           "push \"a\"; getVariable; push \"" + p + "\"; getMember; trace\n";
}

TEST(DisplayProperties, ScaleAndRotationReadBackAsScriptsSetThem) {
    struct Case {
        const char* property;
        const char* value;
        const char* read;
    } cases[] = {
        {"_xscale", "push -50", "-50"},     // the matrix alone would say 50
        {"_yscale", "push -25", "-25"},     //
        {"_rotation", "push -180", "-180"}, // the matrix alone would say 180
        {"_rotation", "push 270", "-90"},   // brought into [-180, 180]
        {"_rotation", "push -181", "179"},  //
        {"_xscale", "push 1, 0; divide", "Infinity"},
        {"_rotation", "push 1, 0; divide", "NaN"},
        {"_rotation", "push \"x\"", "0"}, // no number: dropped
    };
    for (const Case& c : cases) {
        Playing run(8, set_and_read(c.property, c.value) + "stop");
        EXPECT_EQ(run.traces(), (Lines{c.read})) << c.property << " = " << c.value;
    }
    // Another property set keeps what was set before; a new matrix drops it.
    std::string source = set_and_read("_xscale", "push -50") + set_and_read("_rotation", "push 90") +
                         "push \"a\"; getVariable; push \"_xscale\"; getMember; trace\n" + R"as(
        push "a"; getVariable; push "transform"; getMember
        push "matrix", 0, "flash"; getVariable; push "geom"; getMember; push "Matrix"; newMethod; setMember
        push "a"; getVariable; push "_xscale"; getMember; trace
        stop
    )as";
    Playing run(8, source);
    EXPECT_EQ(run.traces(), (Lines{"-50", "90", "-50", "100"}));
}

// Turned a quarter, the 40 x 20 box stands 20 wide and 40 high. _width scales the clip's own x axis
// to the size asked for over the box turned by the rotation alone (20 across), and makes the y scale
// keep the height the box has now.
TEST(DisplayProperties, WidthAndHeightMeasureAgainstTheTurnedBox) {
    auto read = [](const char* property) {
        return "push \"a\"; getVariable; push \"" + std::string(property) + "\"; getMember; trace\n";
    };
    std::string source = set_and_read("_rotation", "push 90") + set_and_read("_width", "push 10") +
                         read("_xscale") + read("_yscale") + read("_height") +
                         set_and_read("_width", "push 10") + read("_xscale") + read("_yscale") +
                         set_and_read("_height", "push 10") + read("_xscale") + read("_yscale") + "stop";
    Playing run(8, source);
    EXPECT_EQ(run.traces(), (Lines{"90",
                                   "20",  // still 20 wide: the x axis now runs down
                                   "50",  // _xscale
                                   "100", // _yscale
                                   "20",  // _height: half of 40
                                   "10",  // the second time the y scale follows the height kept
                                   "50", "50",
                                   "20",          // _height likewise: the y axis runs across, so the box
                                   "50", "25"})); // keeps its height the first time
}

// setProperty with every kind of value, in SWF 5: undefined, null and whatever is no number leave the
// property as it was; an infinite position is the smallest integer of twips; the alpha multiplier keeps
// the low 16 bits of its integer (0 for an infinity); _visible takes a number.
TEST(DisplayProperties, SetPropertyConvertsEveryKindOfValue) {
    struct Case {
        int index;
        const char* value;
        const char* read; // after setting 1, then the value
    } cases[] = {
        {0, "push undefined", "1"},
        {0, "push null", "1"},
        {0, "push \"10x\"", "1"},
        {0, "push \"10\"", "10"},
        {0, "push 1, 0; divide", "-107374182.4"},
        {0, "push -1, 0; divide", "-107374182.4"},
        {0, "push 2.56", "2.55"}, // whole twips, truncated
        {2, "push -1, 0; divide", "-Infinity"},
        {6, "push 1, 0; divide", "0"},
        {6, "push null", "0.78125"}, // 1% kept as 2/256
        {7, "push \"0000\"", "false"},
        {7, "push \"false\"", "true"}, // no number
        {7, "push undefined", "true"},
        {10, "push 1, 0; divide", "NaN"},
    };
    for (const Case& c : cases) {
        std::string index = std::to_string(c.index);
        std::string source = "push \"a\", " + index + ", 1; setProperty\n" + "push \"a\", " + index + "; " +
                             c.value + "; setProperty\n" + "push \"a\", " + index +
                             "; getProperty; trace\nstop";
        Playing run(5, source);
        EXPECT_EQ(run.traces(), (Lines{c.read})) << "property " << c.index << " = " << c.value;
    }
}

// _quality, _highquality, _focusrect and _soundbuftime belong to the player: what one clip sets, every
// clip shows.
TEST(DisplayProperties, PlayerSettingsAreSharedAndConverted) {
    struct Case {
        int version;
        int index;
        const char* value;
        const char* read;
    } cases[] = {
        {5, 16, "push 0", "0"},
        {5, 16, "push 1, 0; divide", "2"},
        {5, 16, "push -5", "1"},
        {5, 16, "push \"x\"", "1"},
        {5, 17, "push 0", "0"},
        {5, 17, "push -5", "1"},
        {8, 17, "push 0", "false"},
        {5, 18, "push 1.5", "1"},
        {5, 18, "push 1, 0; divide", "-2147483648"},
        {5, 18, "push null", "5"},
        {5, 19, "push \"low\"", "LOW"},
        {5, 19, "push \"best\"", "BEST"},
        {5, 19, "push \"2\"", "HIGH"}, // no quality's name
    };
    for (const Case& c : cases) {
        std::string index = std::to_string(c.index);
        // Set on the clip, read on the main timeline.
        std::string source = "push \"a\", " + index + "; " + c.value + "; setProperty\n" + "push \"\", " +
                             index + "; getProperty; trace\nstop";
        Playing run(c.version, source);
        EXPECT_EQ(run.traces(), (Lines{c.read}))
            << "SWF " << c.version << " property " << c.index << " = " << c.value;
    }
    // An object turns the focus rectangle off without being asked for its value.
    Playing run(5, R"as(
        push "o", 0, "Object"; newObject; setVariable
        push "o"; getVariable; push "valueOf"; defineFunction () { push "asked"; trace; push 1; return }; setMember
        push "", 17, "o"; getVariable; setProperty
        push "", 17; getProperty; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"0"}));
}

// The target of getProperty and setProperty is a path through the clips, never a variable; a target
// that is gone stands for the script's own timeline.
TEST(DisplayProperties, PropertyTargetsArePathsFromTheCurrentTarget) {
    Playing run(8, R"as(
        push "_global"; getVariable; push "g", "a"; getVariable; setMember
        push "g", 0; getProperty; trace
        push "a", 0; getProperty; trace
        push 5, "b", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "b"; setTarget2
        push "a", 0; getProperty; trace
        push "nothing"; getVariable; setTarget2
        push "a", 0; getProperty; trace
        push "/b"; removeSprite
        push "/b"; setTarget2
        push "a", 0; getProperty; trace
        setTarget ""
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"undefined", "10", "undefined",
                                   "10",    // setTarget2 of undefined: back to the main timeline
                                   "10"})); // b is gone
}

// _xmouse and _ymouse: the pointer through the inverse of the clip's matrix, its origin snapped to
// whole pixels and the inverse's offset to whole twips, the point to the nearest twip. A clip scaled
// to nothing reads the pointer's pixels as twips.
TEST(DisplayProperties, PointerIsMeasuredThroughTheInverseInWholeTwips) {
    constexpr std::string_view listen = R"as(
        push "m", 0, "Object"; newObject; setVariable
        push "m"; getVariable; push "onMouseMove"
        defineFunction () {
            push "a"; getVariable; push "_xmouse"; getMember; push ","; add2
            push "a"; getVariable; push "_ymouse"; getMember; add2; trace
        }
        setMember
        push "m"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
        stop
    )as";
    const double s = 0.4199981689453125; // 42% as a 16.16 scale holds it
    Playing scaled(8, listen, swf::Matrix{s, 0, 0, s, 7286, 2842});
    scaled.player.handle_input(MouseMove{308, 340});
    scaled.player.handle_input(MouseMove{435, 109});
    Playing flat(8, listen, swf::Matrix{0, 0, 0, 0, 0, 0});
    flat.player.handle_input(MouseMove{308, 340});
    EXPECT_EQ(scaled.traces(), (Lines{"-133.3,471.45", "169.05,-78.6"}));
    EXPECT_EQ(flat.traces(), (Lines{"15.4,17"}));
}

// getBytesTotal and getBytesLoaded: the file for a movie's main timeline, the tags of its definition
// for a sprite's clip, nothing for a clip made empty.
TEST(DisplayProperties, ByteCountsOfTimelines) {
    Playing run(8, R"as(
        push 0, "getBytesTotal"; callFunction; trace
        push 0, "a"; getVariable; push "getBytesLoaded"; callMethod; trace
        push 0, "a"; getVariable; push "getBytesTotal"; callMethod; trace
        push 3, "e", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push 0, "e"; getVariable; push "getBytesTotal"; callMethod; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"356", "12", "12", "0"}));
}

// Transform: pixelBounds in whole stage pixels; colour transforms compose in 16 bits that wrap.
TEST(DisplayProperties, TransformBoundsAndComposedColour) {
    Playing run(8, R"as(
        push "t", "a"; getVariable; push "transform"; getMember; setVariable
        push "t"; getVariable; push "pixelBounds"; getMember; trace
        push "t"; getVariable; push "colorTransform", 0, -523, 0, 0, 1, 1, 1, 1, 8, "flash"; getVariable
        push "geom"; getMember; push "ColorTransform"; newMethod; setMember
        push "transform"; getVariable; push "colorTransform", 0, 0, 0, 0, 1, 127.5, 1, 1, 8, "flash"; getVariable
        push "geom"; getMember; push "ColorTransform"; newMethod; setMember
        push "t"; getVariable; push "concatenatedColorTransform"; getMember; push "blueOffset"; getMember; trace
        stop
    )as",
                swf::Matrix{2, 0, 0, 2, 210, 5});
    EXPECT_EQ(run.traces(), (Lines{"(x=10, y=0, w=81, h=41)", "-1147"}));
}

// An empty clip's box seen from another clip goes through single precision (2^27 twips) when the
// first movie is SWF 8 or later; from itself, or before that, it is the largest twip count.
TEST(DisplayProperties, EmptyClipBoundsSeenFromAnotherClip) {
    constexpr std::string_view source = R"as(
        push 3, "e", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "_root"; getVariable; push 1, "e"; getVariable; push "getBounds"; callMethod; push "xMin"; getMember; trace
        push 0, "e"; getVariable; push "getBounds"; callMethod; push "xMin"; getMember; trace
        stop
    )as";
    Playing seven(7, source);
    Playing eight(8, source);
    EXPECT_EQ(seven.traces(), (Lines{"6710886.35", "6710886.35"}));
    EXPECT_EQ(eight.traces(), (Lines{"6710886.4", "6710886.35"}));
}

} // namespace
} // namespace mv::engine
