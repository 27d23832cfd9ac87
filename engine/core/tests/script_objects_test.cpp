// The built-in objects that reach into the player: Key and Mouse listeners hearing the host's input,
// _xmouse, Stage, System and $version, Color, Transform and Sound acting on a placed clip,
// MovieClipLoader, and TextField.StyleSheet.
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId kid = 1;

// A 100 x 80 movie of SWF 8 whose first frame runs `source`, with a sprite "a" at (10, 0).
struct Playing : PlayingMovie {
    explicit Playing(std::string_view source) {
        MovieBuilder b(100, 80);
        b.movie.header.version = 8;
        b.define(sprite(kid, {{}}));
        swf::PlaceObject a = place(1, kid, swf::Matrix{1, 0, 0, 1, 200, 0});
        a.name = "a";
        b.tag(a).tag(actions(source));
        player.load(b.build());
    }
};

TEST(ScriptObjects, KeyAndMouseListenersHearInput) {
    Playing run(R"as(
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onKeyDown"
        defineFunction () {
            push "down ", 0, "Key"; getVariable; push "getCode"; callMethod; add2; trace
            push 37, 1, "Key"; getVariable; push "isDown"; callMethod; trace
        }
        setMember
        push "l"; getVariable; push "onKeyUp"
        defineFunction () { push "up ", 0, "Key"; getVariable; push "getAscii"; callMethod; add2; trace }
        setMember
        push "l"; getVariable; push 1, "Key"; getVariable; push "addListener"; callMethod; pop
        push "m", 0, "Object"; newObject; setVariable
        push "m"; getVariable; push "onMouseDown"
        defineFunction () {
            push "mouse down ", "a"; getVariable; push "_xmouse"; getMember; add2; trace
        }
        setMember
        push "m"; getVariable; push "onMouseWheel"
        defineFunction (delta) { push "wheel ", "delta"; getVariable; add2; trace }
        setMember
        push "m"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
        stop
    )as");
    run.player.handle_input(KeyDown{Key{"Left", 0}});
    run.player.handle_input(KeyUp{Key{{}, U'a'}});
    run.player.handle_input(MouseDown{30.5, 40, MouseButton::left});
    run.player.handle_input(MouseDown{30, 40, MouseButton::right});
    run.player.handle_input(MouseWheel{-3});
    EXPECT_EQ(run.traces(), (Lines{"down 37", "true", "up 97", "mouse down 20.5", "wheel -3"}));
}

TEST(ScriptObjects, StageSystemAndVersion) {
    Playing run(R"as(
        push "Stage"; getVariable; push "width"; getMember; trace
        push "Stage"; getVariable; push "height"; getMember; trace
        push "Stage"; getVariable; push "align", "tl"; setMember
        push "Stage"; getVariable; push "align"; getMember; trace
        push "Stage"; getVariable; push "scaleMode", "NOSCALE"; setMember
        push "Stage"; getVariable; push "scaleMode", "stretch"; setMember
        push "Stage"; getVariable; push "scaleMode"; getMember; trace
        push "System"; getVariable; push "capabilities"; getMember; push "screenResolutionX"; getMember; trace
        push "$version"; getVariable; push "System"; getVariable; push "capabilities"; getMember
        push "version"; getMember; equals2; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"100", "80", "LT", "noScale", "1536", "true"}));
}

TEST(ScriptObjects, ColorAndTransformChangeTheClip) {
    Playing run(R"as(
        push "c", "a", 1, "Color"; newObject; setVariable
        push 3368601, 1, "c"; getVariable; push "setRGB"; callMethod; pop
        push 0, "c"; getVariable; push "getRGB"; callMethod; trace
        push "a"; getVariable; push "transform"; getMember; push "colorTransform"; getMember; trace
        push "a"; getVariable; push "transform"; getMember; push "matrix"; getMember; trace
        push "t", "a"; getVariable; push "transform"; getMember; setVariable
        push "t"; getVariable; push "matrix"
        push 6, 5, 2, 0, 0, 2, 6, "flash"; getVariable; push "geom"; getMember; push "Matrix"; newMethod
        setMember
        push "a"; getVariable; push "_x"; getMember; trace
        push "a"; getVariable; push "_xscale"; getMember; trace
        push "t"; getVariable; push "matrix"; push 0, "Object"; newObject; setMember
        push "a"; getVariable; push "_y"; getMember; trace
        push 0, "flash"; getVariable; push "geom"; getMember; push "Transform"; newMethod; typeOf; trace
        stop
    )as");
    EXPECT_EQ(
        run.traces(),
        (Lines{"3368601",
               "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, redOffset=51, "
               "greenOffset=102, blueOffset=153, alphaOffset=0)",
               "(a=1, b=0, c=0, d=1, tx=10, ty=0)", "5", "200", "6", "undefined"}));
}

// Display properties keep their names in any letter case even where a movie's names are case
// sensitive (SWF 7 on); _parent, _root and the names of children do not.
TEST(ScriptObjects, DisplayPropertyNamesIgnoreLetterCase) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"_X", "10"},           {"_rOtaTION", "0"}, {"_NAME", "a"},          {"_Alpha", "100"},
        {"_CURRENTFRAME", "1"}, {"_x", "10"},       {"_PARENT", "undefined"}};
    for (const Case& c : cases) {
        Playing run("push \"a\"; getVariable; push \"" + std::string(c.name) + "\"; getMember; trace; stop");
        EXPECT_EQ(run.traces(), (Lines{c.shown})) << c.name;
    }
    Playing run(R"as(
        push "a"; getVariable; push "_Y", 7; setMember
        push "a"; getVariable; push "_y"; getMember; trace
        push "a"; getVariable; push "_Y"; getMember; trace
        push "A"; getVariable; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"7", "7", "undefined"}));
}

// A Sound made for a clip and one made for its path share the clip's mix; a Sound finds its clip by
// path again at each call, and one without a target has the movie-wide mix.
TEST(ScriptObjects, SoundMixBelongsToTheClip) {
    Playing run(R"as(
        push "byClip", "a"; getVariable; push 1, "Sound"; newObject; setVariable
        push "byPath", "a", 1, "Sound"; newObject; setVariable
        push "global", 0, "Sound"; newObject; setVariable
        push 30, 1, "byClip"; getVariable; push "setVolume"; callMethod; pop
        push -40, 1, "byPath"; getVariable; push "setPan"; callMethod; pop
        push 0, "byPath"; getVariable; push "getVolume"; callMethod; trace
        push 0, "byClip"; getVariable; push "getPan"; callMethod; trace
        push 0, "global"; getVariable; push "getVolume"; callMethod; trace
        push "lr", 25, 1; initObject; push 1, "byClip"; getVariable; push "setTransform"; callMethod; pop
        push "tr", 0, "byPath"; getVariable; push "getTransform"; callMethod; setVariable
        push "tr"; getVariable; push "ll"; getMember; trace
        push "tr"; getVariable; push "lr"; getMember; trace
        push "a"; getVariable; push "_name", "b"; setMember
        push 0, "byClip"; getVariable; push "getVolume"; callMethod; trace
        push 0, "byPath"; getVariable; push "getTransform"; callMethod; trace
        push 0, "global"; getVariable; push "getDuration"; callMethod; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"30", "-40", "100", "100", "25", "undefined", "undefined", "undefined"}));
}

// A MovieClipLoader starts as its own listener; getProgress reports the movie of the target clip (all
// of it loaded).
TEST(ScriptObjects, MovieClipLoaderHearsItself) {
    Playing run(R"as(
        push "l", 0, "MovieClipLoader"; newObject; setVariable
        push "l"; getVariable; push "onLoadError"
        defineFunction (clip, code) { push "error ", "code"; getVariable; add2; trace }
        setMember
        push "404", "a", "onLoadError", 3, "l"; getVariable; push "broadcastMessage"; callMethod; pop
        push "l"; getVariable; push "_listeners"; getMember; push "length"; getMember; trace
        push "p", "a", 1, "l"; getVariable; push "getProgress"; callMethod; setVariable
        push "p"; getVariable; push "bytesTotal"; getMember
        push 0, "a"; getVariable; push "getBytesTotal"; callMethod; equals2; trace
        push "p"; getVariable; push "bytesLoaded"; getMember; push "p"; getVariable; push "bytesTotal"; getMember; equals2; trace
        push "nowhere", 1, "l"; getVariable; push "getProgress"; callMethod; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"error 404", "1", "true", "true", "undefined"}));
}

// TextField.StyleSheet keeps copies of the styles it is given and hands out copies.
TEST(ScriptObjects, StyleSheetKeepsCopiesOfStyles) {
    Playing run(R"as(
        push "css", 0, "TextField"; getVariable; push "StyleSheet"; newMethod; setVariable
        push "h1", "color", "#FF0000", 1; initObject; setVariable
        push "h1"; getVariable; push "p", 2, "css"; getVariable; push "setStyle"; callMethod; pop
        push "h1"; getVariable; push "color", "#00FF00"; setMember
        push "p", 1, "css"; getVariable; push "getStyle"; callMethod; push "color"; getMember; trace
        push "p", 1, "css"; getVariable; push "getStyle"; callMethod
        push "p", 1, "css"; getVariable; push "getStyle"; callMethod; equals2; trace
        push "h1"; getVariable; push "em", 2, "css"; getVariable; push "setStyle"; callMethod; pop
        push 0, "css"; getVariable; push "getStyleNames"; callMethod; trace
        push null, "p", 2, "css"; getVariable; push "setStyle"; callMethod; pop
        push "p", 1, "css"; getVariable; push "getStyle"; callMethod; trace
        push 0, "css"; getVariable; push "getStyleNames"; callMethod; trace
        push 0, "css"; getVariable; push "clear"; callMethod; pop
        push 0, "css"; getVariable; push "getStyleNames"; callMethod; push "length"; getMember; trace
    )as");
    EXPECT_EQ(run.traces(), (Lines{"#FF0000", "false", "p,em", "null", "em", "0"}));
}

// MovieClip.getTextSnapshot reads the clip's static text through its fonts' code tables; a glyph the
// font has no code for is left out.
TEST(ScriptObjects, TextSnapshotReadsStaticText) {
    // DefineFont2 2: glyphs 'H', 'i', '!' (narrow offsets and codes, empty shapes).
    std::vector<std::uint8_t> font = {2, 0, 0, 0, 1, 'A', 3, 0, 8, 0, 8, 0, 8, 0, 8, 0, 'H', 'i', '!'};
    // DefineText 3: no bounds or matrix to speak of, 8-bit glyph indices and advances; one record in
    // font 2 with glyphs 0, 1, 2, a second on a new line with glyph 1 and glyph 7 (no such glyph).
    std::vector<std::uint8_t> text = {3, 0,  0, 0,  8, 8,  0x8B, 2,   0, 0, 0, 240, 0, 240, 0, 3,
                                      0, 10, 1, 10, 2, 10, 0x82, 224, 1, 2, 1, 10,  7, 10,  0};
    MovieBuilder b(100, 80);
    b.movie.header.version = 8;
    b.define(swf::OpaqueDefinition{2, std::uint16_t(swf::TagCode::define_font2), font});
    b.define(swf::OpaqueDefinition{3, std::uint16_t(swf::TagCode::define_text), text});
    b.tag(place(1, 3, swf::Matrix{}));
    b.tag(actions(R"as(
        push "s", 0, "this"; getVariable; push "getTextSnapshot"; callMethod; setVariable
        push 0, "s"; getVariable; push "getCount"; callMethod; trace
        push 3, 0, 2, "s"; getVariable; push "getText"; callMethod; trace
        push false, "I!", 0, 3, "s"; getVariable; push "findText"; callMethod; trace
        push true, "I!", 0, 3, "s"; getVariable; push "findText"; callMethod; trace
        push true, 4, 3, 3, "s"; getVariable; push "setSelected"; callMethod; pop
        push 0, "s"; getVariable; push "getSelectedText"; callMethod; trace
        push 3, 0, 2, "s"; getVariable; push "getSelected"; callMethod; trace
        push true, 4, 1, 3, "s"; getVariable; push "getText"; callMethod; trace
    )as"));
    HeadlessHost host;
    MoviePlayer player{host.host()};
    player.load(b.build());
    EXPECT_EQ(host.log.traces(), (Lines{"4", "Hi!", "1", "-1", "i", "false", "i!\ni"}));
}

} // namespace
} // namespace mv::engine
