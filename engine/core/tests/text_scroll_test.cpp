// Scrolling text fields: scroll, maxscroll, bottomScroll, hscroll and maxhscroll as scripts read and
// set them, onScroller, the mouse wheel over a field and the caret keeping itself in view. The
// fields are in "Mono": lines 20 pixels high, letters 10 pixels wide, 2 pixels of gutter.
#include "mv/engine/edit_text.h"
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId font_id = 1, field_id = 2;

// A movie of SWF 8 with field "t" of `box` (pixels) at (10, 10) showing `text`, running `source`.
struct Scrolling {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    Scrolling(swf::Rect box, std::string text, std::string_view source) {
        MovieBuilder b(200, 200);
        b.movie.header.version = 8;
        b.define(mono_font(font_id));
        b.define(mono_field(field_id, font_id, box, std::move(text), true));
        swf::PlaceObject placed = named(1, field_id, "t");
        placed.matrix = translate(10, 10);
        b.tag(placed);
        b.tag(actions(source));
        player.load(b.build());
    }
    EditText& field() { return static_cast<EditText&>(*player.root()->display_list().find_by_name("t")); }
    const Lines& traces() { return host.log.traces(); }
};

// Traces "scroll maxscroll bottomScroll" of t after setting `member` to each value given.
constexpr std::string_view trace_scroll = R"as(
    push "show"
    defineFunction () {
        push "t"; getVariable; push "scroll"; getMember; push " "; add2
        push "t"; getVariable; push "maxscroll"; getMember; add2; push " "; add2
        push "t"; getVariable; push "bottomScroll"; getMember; add2; trace
    }
    setVariable
)as";

std::string set_and_show(std::string_view member, std::string_view value) {
    return "push \"t\"; getVariable; push \"" + std::string(member) + "\", " + std::string(value) +
           "; setMember\npush 0, \"show\"; callFunction; pop\n";
}

// Ten lines in a box 74 pixels high: three lines (and half of a fourth) in full view.
TEST(TextScroll, ScrollHoldsToTheLinesInFullView) {
    std::string source(trace_scroll);
    source += "push 0, \"show\"; callFunction; pop\n";
    for (const char* value : {"5", "20", "0", "-3", "3.7", "\"7\"", "\"x\""})
        source += set_and_show("scroll", value);
    source += "push \"t\"; getVariable; push \"scroll\", 8; setMember\n";
    source += set_and_show("text", "\"a\\rb\""); // fewer lines: the scroll comes back
    Scrolling run({0, 60, 0, 74}, "a\rb\rc\rd\re\rf\rg\rh\ri\rj", source);
    EXPECT_EQ(run.traces(), (Lines{
                                "1 8 3",  // the start
                                "5 8 7",  //
                                "8 8 10", // past the end: the last line at the bottom
                                "1 8 3",  // before the start
                                "1 8 3",  //
                                "3 8 5",  // whole lines
                                "7 8 9",  // a number in a string
                                "7 8 9",  // not a number: left as it was
                                "1 1 2",  // two lines fit
                            }));
}

TEST(TextScroll, HscrollHoldsToTheLongestLine) {
    std::string source = R"as(
        push "show"
        defineFunction () {
            push "t"; getVariable; push "hscroll"; getMember; push " "; add2
            push "t"; getVariable; push "maxhscroll"; getMember; add2; trace
        }
        setVariable
        push 0, "show"; callFunction; pop
    )as";
    for (const char* value : {"30", "100", "-5"})
        source += set_and_show("hscroll", value);
    // 100 pixels of text in 46 of room.
    Scrolling run({0, 50, 0, 30}, "ab\rabcdefghij", source);
    EXPECT_EQ(run.traces(), (Lines{"0 54", "30 54", "54 54", "0 54"}));
}

// The wheel scrolls the field under the pointer by its lines, after Mouse's listeners have heard it
// with the field; a change tells onScroller to the field and its listeners, and no change tells no one.
TEST(TextScroll, TheWheelScrollsTheFieldUnderThePointer) {
    Scrolling run({0, 60, 0, 74}, "a\rb\rc\rd\re\rf\rg\rh\ri\rj", R"as(
        push "t"; getVariable; push "onScroller"
        defineFunction (f) { push "field "; push "f"; getVariable; push "scroll"; getMember; add2; trace }
        setMember
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onScroller"
        defineFunction (f) { push "listener "; push "f"; getVariable; push "bottomScroll"; getMember; add2; trace }
        setMember
        push "l"; getVariable; push 1, "t"; getVariable; push "addListener"; callMethod; pop
        push "m", 0, "Object"; newObject; setVariable
        push "m"; getVariable; push "onMouseWheel"
        defineFunction (delta, target) {
            push "wheel "; push "delta"; getVariable; add2; push " "; add2
            push "target"; getVariable; push "_name"; getMember; add2; trace
        }
        setMember
        push "m"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
    )as");
    run.player.handle_input(MouseMove{30, 30});
    run.player.handle_input(MouseWheel{-3});
    run.player.handle_input(MouseWheel{-10}); // held at maxscroll
    run.player.handle_input(MouseWheel{-1});  // already there: no onScroller
    run.player.handle_input(MouseWheel{2});
    run.field().mouse_wheel_enabled = false;
    run.player.handle_input(MouseWheel{2});
    run.player.handle_input(MouseMove{150, 150}); // off the field
    run.player.handle_input(MouseWheel{1});
    EXPECT_EQ(run.field().scroll, 6);
    EXPECT_EQ(run.traces(),
              (Lines{"wheel -3 t", "field 4", "listener 6", "wheel -10 t", "field 8", "listener 10",
                     "wheel -1 t", "wheel 2 t", "field 6", "listener 8", "wheel 2 t", "wheel 1 undefined"}));
}

// Typing past the last line in view scrolls down by as little as shows the caret; moving it back up
// scrolls up.
TEST(TextScroll, TheCaretKeepsItselfInView) {
    Scrolling run({0, 60, 0, 74}, "", R"as(
        push "t"; getVariable; push "type", "input"; setMember
        push "t"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; pop
    )as");
    for (char32_t c : std::u32string_view(U"a\rb\rc\rd\re"))
        c == U'\r' ? run.player.handle_input(TextControl{"Enter"}) : run.player.handle_input(TextInput{c});
    EXPECT_EQ(run.field().scroll, 3);
    for (int i = 0; i < 4; ++i)
        run.player.handle_input(TextControl{"MoveUp"});
    EXPECT_EQ(run.field().scroll, 1);
}

} // namespace
} // namespace mv::engine
