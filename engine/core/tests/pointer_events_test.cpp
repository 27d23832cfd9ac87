// The pointer over a playing movie: hit testing against the real outline of shapes, and the button
// events of a clip with button handlers as the pointer moves, presses and drags over it.
#include "mv/engine/button.h"
#include "mv/engine/hit_test.h"
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId ring_id = 1, button_id = 2;

// A 40 x 40 pixel square with a 20 x 20 hole in its middle (even-odd fill).
swf::Shape ring() {
    swf::Shape s = rect_shape(ring_id, 0, 0, 40, 40, solid(rgb(0, 0, 255)));
    swf::Path hole = rect_path(10, 10, 20, 20);
    swf::Path& outline = s.layers[0].fills[0].path;
    outline.insert(outline.end(), hole.begin(), hole.end());
    return s;
}

// A 100 x 100 movie of SWF 8: the ring inside sprite "b" at (20, 20), then `source`.
struct Playing : PlayingMovie {
    explicit Playing(std::string_view source) {
        MovieBuilder b(100, 100);
        b.movie.header.version = 8;
        b.define(ring()).define(sprite(button_id, {{place(1, ring_id)}}));
        swf::PlaceObject clip = named(1, button_id, "b");
        clip.matrix = translate(20, 20);
        b.tag(clip).tag(actions(source));
        player.load(b.build());
    }
};

TEST(PointerEvents, HitTestFollowsTheOutlineOfAShape) {
    Playing run("stop");
    const DisplayObject& clip = *run.player.root()->display_list().at(1);
    struct Case {
        double x, y; // stage pixels
        bool hit;
    } cases[] = {
        {25, 25, true},  // the ring
        {40, 40, false}, // the hole
        {58, 30, true},  // the ring's right side
        {61, 30, false}, // past it
        {10, 10, false}, // above and left
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit_test(clip, {c.x * 20, c.y * 20}), c.hit) << c.x << "," << c.y;
    // Scripts ask the same with hitTest's shape flag; without it the box counts.
    Playing script(R"as(
        push true, 40, 40, 3, "b"; getVariable; push "hitTest"; callMethod; trace
        push false, 40, 40, 3, "b"; getVariable; push "hitTest"; callMethod; trace
        stop
    )as");
    EXPECT_EQ(script.traces(), (Lines{"false", "true"}));
}

// Source giving "b" a method per button event that traces the event's name (onRollOver: "rollOver").
std::string traced_handlers() {
    std::string source;
    for (std::string event :
         {"rollOver", "rollOut", "press", "release", "releaseOutside", "dragOut", "dragOver"}) {
        std::string method = "on" + std::string(1, char(event[0] - 'a' + 'A')) + event.substr(1);
        source += "push \"b\"; getVariable; push \"" + method + "\"; defineFunction () { push \"" + event +
                  "\"; trace }\nsetMember\n";
    }
    return source + "stop\n";
}

TEST(PointerEvents, AClipWithButtonHandlersHearsThePointer) {
    Playing run(traced_handlers());
    MoviePlayer& p = run.player;
    p.handle_input(MouseMove{40, 40}); // in the hole: nothing there
    EXPECT_EQ(p.cursor(), Cursor::arrow);
    EXPECT_TRUE(p.handle_input(MouseMove{25, 25}));
    EXPECT_EQ(p.cursor(), Cursor::hand);
    p.handle_input(MouseDown{25, 25, MouseButton::left});
    p.handle_input(MouseMove{90, 90});
    p.handle_input(MouseMove{26, 25});
    p.handle_input(MouseUp{26, 25, MouseButton::left});
    EXPECT_FALSE(p.handle_input(MouseMove{90, 90}));
    EXPECT_EQ(p.cursor(), Cursor::arrow);
    p.handle_input(MouseMove{25, 25});
    p.handle_input(MouseDown{25, 25, MouseButton::left});
    p.handle_input(MouseMove{90, 90});
    p.handle_input(MouseUp{90, 90, MouseButton::left});
    EXPECT_EQ(run.traces(), (Lines{"rollOver", "press", "dragOut", "dragOver", "release", "rollOut",
                                   "rollOver", "press", "dragOut", "releaseOutside"}));
    EXPECT_EQ(run.host.invalidation.cursor(), Cursor::arrow);
}

TEST(PointerEvents, ADisabledClipIgnoresThePointer) {
    std::string source = traced_handlers();
    source.insert(0, R"as(push "b"; getVariable; push "enabled", false; setMember
    )as");
    Playing run(source);
    EXPECT_FALSE(run.player.handle_input(MouseMove{25, 25}));
    run.player.handle_input(MouseDown{25, 25, MouseButton::left});
    EXPECT_TRUE(run.traces().empty());
}

// Pressed elsewhere, the pointer dragged onto a clip that tracks as a menu lets it hear dragOver.
TEST(PointerEvents, AMenuClipHearsADragThatBeganElsewhere) {
    std::string source = traced_handlers();
    source.insert(0, R"as(push "b"; getVariable; push "trackAsMenu", true; setMember
    )as");
    Playing run(source);
    run.player.handle_input(MouseMove{90, 90});
    run.player.handle_input(MouseDown{90, 90, MouseButton::left});
    run.player.handle_input(MouseMove{25, 25});
    run.player.handle_input(MouseUp{25, 25, MouseButton::left});
    EXPECT_EQ(run.traces(), (Lines{"dragOver", "release"}));
}

// startDrag moves the clip with the pointer, keeping its offset and staying in its bounds; dropped,
// _droptarget names the clip whose content lies under the pointer.
TEST(PointerEvents, DraggingAClipFollowsThePointerInsideItsBounds) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(ring()).define(sprite(button_id, {{place(1, ring_id)}}));
    swf::PlaceObject target = named(1, button_id, "t");
    target.matrix = translate(50, 50);
    swf::PlaceObject dragged = named(2, button_id, "b");
    dragged.matrix = translate(20, 20);
    b.tag(target).tag(dragged).tag(actions(R"as(
        push "b"; getVariable; push "onPress"
        defineFunction () { push 100, 60, 0, 0, false, 5, "this"; getVariable; push "startDrag"; callMethod; pop }
        setMember
        push "b"; getVariable; push "onRelease"
        defineFunction () {
            push 0, "this"; getVariable; push "stopDrag"; callMethod; pop
            push "this"; getVariable; push "_x"; getMember; trace
            push "this"; getVariable; push "_y"; getMember; trace
            push "this"; getVariable; push "_droptarget"; getMember; trace
        }
        setMember
        stop
    )as"));
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(b.build());
    player.handle_input(MouseMove{25, 25});
    player.handle_input(MouseDown{25, 25});
    player.handle_input(MouseMove{75, 55}); // right of the bounds: held at x 60
    player.handle_input(MouseUp{75, 55});
    player.handle_input(MouseMove{90, 90}); // no longer dragged
    EXPECT_EQ(host.log.traces(), (Lines{"60", "50", "/t"}));
    EXPECT_EQ(player.root()->display_list().at(2)->matrix.tx, 60 * 20);
}

// A button shows its up, over and down records as the pointer moves and presses, answers only inside
// its hit records, and runs its release actions and its script object's methods.
TEST(PointerEvents, AButtonFollowsThePointerThroughItsStates) {
    constexpr swf::CharacterId up = 10, over = 11, down = 12, button_id = 13;
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(rect_shape(up, 0, 0, 40, 40, solid(rgb(255, 0, 0))));
    b.define(rect_shape(over, 0, 0, 40, 40, solid(rgb(0, 255, 0))));
    b.define(rect_shape(down, 0, 0, 40, 40, solid(rgb(0, 0, 255))));
    b.define(ring());
    b.define(button(button_id,
                    {{swf::button_up, up, 1},
                     {swf::button_over, over, 1},
                     {swf::button_down, down, 1},
                     {swf::button_hit, ring_id, 2}},
                    {{swf::over_down_to_over_up,
                      R"as(push "release action in "; push "where"; getVariable; add2; trace)as"}}));
    swf::PlaceObject placed = named(1, button_id, "btn");
    placed.matrix = translate(20, 20);
    b.tag(placed).tag(actions(R"as(
        push "where", "main"; setVariable
        push "btn"; getVariable; push "onRollOver"; defineFunction () { push "rollOver "; push "this"; getVariable; add2; trace }
    setMember
        stop
    )as"));
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(b.build());
    auto& btn = static_cast<Button&>(*player.root()->display_list().at(1));
    Canvas canvas(100, 100);
    auto colour_at_button = [&] {
        player.render(canvas.target());
        return canvas.at(25, 25);
    };
    EXPECT_EQ(colour_at_button(), 0xFFFF0000u);
    struct Step {
        InputEvent event;
        Button::State state;
        std::uint32_t colour;
    } steps[] = {
        {MouseMove{40, 40}, Button::State::up, 0xFFFF0000},   // the hole of the hit area
        {MouseMove{25, 25}, Button::State::over, 0xFF00FF00}, // the ring
        {MouseDown{25, 25}, Button::State::down, 0xFF0000FF},
        {MouseMove{90, 90}, Button::State::up, 0xFFFF0000},   // dragged off
        {MouseMove{25, 25}, Button::State::down, 0xFF0000FF}, // and back
        {MouseUp{25, 25}, Button::State::over, 0xFF00FF00},
        {MouseMove{90, 90}, Button::State::up, 0xFFFF0000},
    };
    for (const Step& step : steps) {
        player.handle_input(step.event);
        EXPECT_EQ(btn.state(), step.state);
        EXPECT_TRUE(near(colour_at_button(), step.colour)) << hex(colour_at_button());
    }
    EXPECT_EQ(host.log.traces(), (Lines{"rollOver _level0.btn", "release action in main"}));
}

// A sprite among a button's records plays as a clip while its state shows: its frames' scripts run
// and it draws over the record's matrix; the state that leaves takes it off the stage, and the state
// coming back shows a new one from its first frame.
TEST(PointerEvents, SpritesInAButtonsStatePlayAsClips) {
    constexpr swf::CharacterId red = 10, green = 11, hit = 12, kid = 13, button_id = 14;
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(rect_shape(red, 0, 0, 40, 40, solid(rgb(255, 0, 0))));
    b.define(rect_shape(green, 0, 0, 40, 40, solid(rgb(0, 255, 0))));
    b.define(rect_shape(hit, 0, 0, 40, 40, solid(rgb(0, 0, 255))));
    b.define(sprite(kid, {{place(1, red), actions(R"as(push "kid frame 1"; trace)as")},
                          {actions(R"as(push "kid frame 2"; trace; stop)as")}}));
    b.define(button(button_id, {{swf::button_up, kid, 1, translate(20, 20)},
                                {swf::button_over, green, 1, translate(20, 20)},
                                {swf::button_hit, hit, 2, translate(20, 20)}}));
    b.tag(place(1, button_id)).tag(actions("stop"));
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(b.build());
    Canvas canvas(100, 100);
    auto colour_at_button = [&] {
        player.render(canvas.target());
        return canvas.at(30, 30);
    };
    EXPECT_EQ(host.log.traces(), (Lines{"kid frame 1"}));
    EXPECT_TRUE(near(colour_at_button(), 0xFFFF0000u)) << hex(colour_at_button());
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"kid frame 1", "kid frame 2"}));
    player.handle_input(MouseMove{30, 30}); // over: the sprite's record is not shown
    EXPECT_TRUE(near(colour_at_button(), 0xFF00FF00u)) << hex(colour_at_button());
    player.advance();
    player.handle_input(MouseMove{90, 90}); // up again: a new clip of the sprite
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"kid frame 1", "kid frame 2", "kid frame 1", "kid frame 2"}));
    EXPECT_TRUE(near(colour_at_button(), 0xFFFF0000u)) << hex(colour_at_button());
}

} // namespace
} // namespace mv::engine
