// Keyboard focus: Selection.setFocus and getFocus, the focus events, and where the Tab key moves
// focus (by position, or by tabIndex when objects have one), and the rectangle it shows there.
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId box_id = 1, clip_id = 2;

// A 200 x 200 movie of SWF 8 with 10 x 10 clips named and placed as `clips` (pixels), a listener
// tracing every focus change, then `source`.
struct Playing : PlayingMovie {
    struct Clip {
        const char* name;
        double x, y;
    };
    Playing(std::vector<Clip> clips, std::string_view source) {
        MovieBuilder b(200, 200);
        b.movie.header.version = 8;
        b.define(rect_shape(box_id, 0, 0, 10, 10, solid(rgb(0, 0, 0))));
        b.define(sprite(clip_id, {{place(1, box_id)}}));
        std::uint16_t depth = 1;
        for (const Clip& c : clips) {
            swf::PlaceObject p = named(depth++, clip_id, c.name);
            p.matrix = translate(c.x, c.y);
            b.tag(p);
        }
        b.tag(actions(R"as(
            push "l", 0, "Object"; newObject; setVariable
            push "l"; getVariable; push "onSetFocus"
            defineFunction (from, to) { push "from"; getVariable; push " > "; add2; push "to"; getVariable; add2; trace }
            setMember
            push "l"; getVariable; push 1, "Selection"; getVariable; push "addListener"; callMethod; pop
        )as"));
        b.tag(actions(source));
        player.load(b.build());
    }
    void tab(int times, bool backward = false) {
        if (backward) player.handle_input(KeyDown{Key{"LeftShift", 0}});
        for (int i = 0; i < times; ++i)
            player.handle_input(KeyDown{Key{"Tab", 0}});
        if (backward) player.handle_input(KeyUp{Key{"LeftShift", 0}});
    }
};

constexpr std::string_view all_tab_enabled = R"as(
    push "a"; getVariable; push "tabEnabled", true; setMember
    push "b"; getVariable; push "tabEnabled", true; setMember
    push "c"; getVariable; push "tabEnabled", true; setMember
    push "d"; getVariable; push "tabEnabled", true; setMember
    stop
)as";

// Rows first, then left to right; an object sharing another's corner is passed over.
TEST(KeyboardFocus, TabFollowsPositionsRowByRow) {
    Playing run({{"a", 100, 10}, {"b", 10, 50}, {"c", 10, 10}, {"d", 10, 10}}, all_tab_enabled);
    run.tab(4);
    run.tab(2, true);
    EXPECT_EQ(run.traces(),
              (Lines{"null > _level0.c", "_level0.c > _level0.a", "_level0.a > _level0.b",
                     "_level0.b > _level0.c", "_level0.c > _level0.b", "_level0.b > _level0.a"}));
}

// With tabIndex set, only the objects that have one take part, lowest first, ties in display order.
TEST(KeyboardFocus, TabIndexOrdersFocus) {
    std::string source(all_tab_enabled);
    source.insert(0, R"as(
        push "a"; getVariable; push "tabIndex", 2; setMember
        push "b"; getVariable; push "tabIndex", 1; setMember
        push "d"; getVariable; push "tabIndex", 2; setMember
    )as");
    Playing run({{"a", 10, 10}, {"b", 50, 50}, {"c", 0, 0}, {"d", 90, 90}}, source);
    run.tab(4);
    EXPECT_EQ(run.traces(), (Lines{"null > _level0.b", "_level0.b > _level0.a", "_level0.a > _level0.d",
                                   "_level0.d > _level0.b"}));
}

TEST(KeyboardFocus, SetFocusNeedsAFocusableObjectAndTellsBothSides) {
    Playing run({{"a", 10, 10}, {"b", 50, 50}}, R"as(
        push "a"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; trace
        push "a"; getVariable; push "focusEnabled", true; setMember
        push "b"; getVariable; push "onPress"; defineFunction () {
    }
    setMember
        push "a"; getVariable; push "onKillFocus"; defineFunction (to) { push "a lost to "; push "to"; getVariable; add2; trace }
    setMember
        push "b"; getVariable; push "onSetFocus"; defineFunction (from) { push "b took from "; push "from"; getVariable; add2; trace }
    setMember
        push "a"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; trace
        push "b"; push 1, "Selection"; getVariable; push "setFocus"; callMethod; trace
        push 0, "Selection"; getVariable; push "getFocus"; callMethod; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"false", "null > _level0.a", "true", "a lost to _level0.b",
                                   "b took from _level0.a", "_level0.a > _level0.b", "true", "_level0.b"}));
}

// Focus leaves an object that is hidden or removed, and the listeners hear of it at once.
TEST(KeyboardFocus, HidingOrRemovingTheFocusedObjectTakesFocusAway) {
    Playing run({{"a", 10, 10}}, R"as(
        push "a"; getVariable; push "focusEnabled", true; setMember
        push "a"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; pop
        push "a"; getVariable; push "_visible", false; setMember
        push "hidden"; trace
        push 1, "n", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "n"; getVariable; push "focusEnabled", true; setMember
        push "n"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; pop
        push 0, "n"; getVariable; push "removeMovieClip"; callMethod; pop
        push 0, "Selection"; getVariable; push "getFocus"; callMethod; trace
        stop
    )as");
    EXPECT_EQ(run.traces(), (Lines{"null > _level0.a", "_level0.a > null", "hidden", "null > _level0.n",
                                   "_level0.n > null", "null"}));
}

// Tab shows the object it focuses as if the pointer were over it, until the pointer really moves;
// focus coming to the object the pointer is over rolls it out and over again. Escape changes none of it.
TEST(KeyboardFocus, TabHighlightLastsUntilThePointerMoves) {
    std::string source = R"as(
        push "a"; getVariable; push "onRollOver"; defineFunction () { push "a over"; trace }; setMember
        push "a"; getVariable; push "onRollOut"; defineFunction () { push "a out"; trace }; setMember
        push "b"; getVariable; push "onRollOver"; defineFunction () { push "b over"; trace }; setMember
        push "b"; getVariable; push "onRollOut"; defineFunction () { push "b out"; trace }; setMember
    )as";
    source += all_tab_enabled;
    Playing run({{"a", 10, 10}, {"b", 10, 50}}, source);
    auto step = [&](const InputEvent& event, const char* mark) {
        run.player.handle_input(event);
        run.host.log.trace(mark);
    };
    step(MouseMove{15, 15}, "moved onto a");
    step(KeyDown{Key{"Tab", 0}}, "tab");
    step(MouseMove{15, 15}, "same place");
    step(KeyDown{Key{"Tab", 0}}, "tab");
    step(KeyDown{Key{"Escape", 0}}, "escape");
    step(MouseMove{15, 15}, "same place");
    step(MouseMove{15, 16}, "moved");
    Lines rolls; // the fixture's focus lines left out
    for (const std::string& line : run.traces())
        if (line.find(" > ") == std::string::npos) rolls.push_back(line);
    EXPECT_EQ(rolls, (Lines{"a over", "moved onto a", "a out", "a over", "tab", "same place", "a out",
                            "b over", "tab", "escape", "same place", "b out", "a over", "moved"}));
}

// Tab draws the yellow focus rectangle over the object it lands on, inside its extent, and redraws
// where it was and is; a script's setFocus, a mouse press or _focusrect = false show none.
TEST(KeyboardFocus, TabShowsTheFocusRectangleRoundTheFocusedObject) {
    std::string source = R"as(
        push "b"; getVariable; push "onPress"; defineFunction () { }; setMember
    )as";
    source += all_tab_enabled;
    Playing run({{"a", 10, 10}, {"b", 50, 10}}, source);
    constexpr std::uint32_t yellow = 0xFFFFFF00u, black = 0xFF000000u, white = 0xFFFFFFFFu;
    auto frame = [&] {
        Canvas c(200, 200);
        run.player.render(c.target());
        return c;
    };
    Canvas before = frame();
    EXPECT_EQ(before.at(10, 10), black);

    run.tab(1);
    EXPECT_TRUE(covered(run.player.last_changes(), {10, 10, 20, 20}));
    Canvas tabbed = frame();
    for (auto [x, y] : {std::pair{10, 10}, {11, 15}, {19, 19}, {15, 18}})
        EXPECT_EQ(tabbed.at(x, y), yellow) << x << "," << y;
    EXPECT_EQ(tabbed.at(15, 15), black) << "inside the rectangle";
    EXPECT_EQ(tabbed.at(9, 9), white) << "outside the object";
    EXPECT_EQ(tabbed.at(50, 10), black) << "the other clip";

    run.tab(1); // on to b: the rectangle follows
    Canvas moved = frame();
    EXPECT_EQ(moved.at(10, 10), black);
    EXPECT_EQ(moved.at(50, 10), yellow);

    run.player.handle_input(MouseDown{55, 15, MouseButton::left});
    EXPECT_TRUE(covered(run.player.last_changes(), {50, 10, 60, 20}));
    run.player.handle_input(MouseUp{55, 15, MouseButton::left});
    EXPECT_EQ(frame().at(50, 10), black) << "a press takes the rectangle away";

    run.tab(1);
    EXPECT_EQ(frame().at(10, 10), yellow);
    run.player.set_variable("_focusrect", "0");
    run.player.advance();
    EXPECT_EQ(frame().at(10, 10), black) << "_focusrect is false";
    run.player.set_variable("_focusrect", "1");
    run.player.advance();
    EXPECT_EQ(frame().at(10, 10), yellow);
}

// A button's key-press actions run when their key goes down, whatever has focus; other keys pass.
// A key that types a character reaches them as the character typed, not as the key.
TEST(KeyboardFocus, ButtonKeyPressActionsWaitForTheirKey) {
    constexpr swf::CharacterId shape_id = 1, button_id = 2;
    constexpr std::uint16_t on_left = 1 << 9, on_a = 'a' << 9; // key-press codes sit above the transitions
    MovieBuilder b(100, 100);
    b.define(rect_shape(shape_id, 0, 0, 10, 10, solid(rgb(0, 0, 0))));
    b.define(button(button_id, {{swf::button_up | swf::button_hit, shape_id, 1}},
                    {{on_left, R"as(push "left"; trace)as"}, {on_a, R"as(push "a"; trace)as"}}));
    b.tag(place(1, button_id)).tag(actions("stop"));
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(b.build());
    for (const Key& key : {Key{"Left", 0}, Key{"Right", 0}, Key{{}, U'a'}, Key{{}, U'b'}}) {
        player.handle_input(KeyDown{key});
        if (key.character) player.handle_input(TextInput{key.character});
        player.handle_input(KeyUp{key});
    }
    // A dead key followed by "a" types "ä": no key-press for "a".
    player.handle_input(KeyDown{Key{{}, U'a'}});
    player.handle_input(TextInput{U'\u00e4'});
    player.handle_input(KeyUp{Key{{}, U'a'}});
    EXPECT_EQ(host.log.traces(), (Lines{"left", "a"}));
}

} // namespace
} // namespace mv::engine
