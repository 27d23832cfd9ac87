// Scripts as the timelines run them: frame actions in order, gotos from scripts, sprites' own scripts,
// initialisation actions, and clips' script objects reading and moving their clips.
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/clip_actions.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr swf::CharacterId box = 1, kid = 2;

swf::RawTag init_actions(swf::CharacterId sprite, std::string_view source) {
    std::vector<std::uint8_t> body{std::uint8_t(sprite), std::uint8_t(sprite >> 8)};
    std::vector<std::uint8_t> code = swf::assemble_avm1(source);
    body.insert(body.end(), code.begin(), code.end());
    return {std::uint16_t(swf::TagCode::do_init_action), body};
}

struct Playing {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    explicit Playing(swf::Movie movie) { player.load(std::move(movie)); }
    const std::vector<std::string>& traces() { return host.log.traces(); }
};

using Lines = std::vector<std::string>;

// A goto action stops the timeline where it lands; the target frame's actions run right after the
// script that jumped.
TEST(MovieScripts, FrameActionsRunInOrderAndGotosRunTheTargetFrameNext) {
    MovieBuilder b(100, 100);
    b.tag(actions(R"as(push "one"; trace; gotoFrame 2; push "after goto"; trace)as"));
    b.next_frame().tag(actions(R"as(push "two, jumped over"; trace)as"));
    b.next_frame().tag(actions(R"as(push "three"; trace; play)as"));
    b.next_frame().tag(actions(R"as(push "four"; trace; stop)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"one", "after goto", "three"}));
    run.player.advance();
    run.player.advance(); // stopped on frame four
    EXPECT_EQ(run.traces(), (Lines{"one", "after goto", "three", "four"}));
    EXPECT_EQ(run.player.current_frame(), 3u);
}

// A clip's gotoAndStop("path:frame") jumps the timeline the path names, not the clip's own.
TEST(MovieScripts, GotoMethodsJumpTheTimelineAPathNames) {
    MovieBuilder b(100, 100);
    b.define(sprite(kid, {{actions("stop")}}));
    b.tag(named(1, kid, "a"))
        .tag(actions(R"as(push "/:3", 1, "a"; getVariable; push "gotoAndStop"; callMethod; pop)as"));
    b.next_frame().tag(actions(R"as(push "two"; trace)as"));
    b.next_frame().tag(actions(R"as(push "three"; trace)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), Lines{"three"});
    EXPECT_EQ(run.player.current_frame(), 2u);
}

TEST(MovieScripts, InitActionsRunOnceBeforeTheFrameAndSpritesRunTheirOwnScripts) {
    MovieBuilder b(100, 100);
    b.define(
        sprite(kid, {{actions(R"as(push "kid frame 1 in "; push "_name"; getVariable; stringAdd; trace)as")},
                     {actions("stop")}}));
    b.tag(actions(R"as(push "root frame 1"; trace)as"))
        .tag(init_actions(kid, R"as(push "init"; trace)as"))
        .tag(named(1, kid, "a"));
    b.next_frame().tag(init_actions(kid, R"as(push "init again"; trace)as"));
    b.next_frame();
    Playing run(b.build());
    run.player.advance();
    run.player.advance();
    run.player.advance(); // back to frame 1: the init block does not run again
    const Lines& seen = run.traces();
    // A parent's frame runs its actions before the children it placed run theirs.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(Lines(seen.begin(), seen.begin() + 3), (Lines{"init", "root frame 1", "kid frame 1 in a"}));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "init"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "init again"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "root frame 1"), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "kid frame 1 in a"), 1);
}

TEST(MovieScripts, ClipObjectsReadAndMoveTheirClipsAndForgetThemWhenRemoved) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(sprite(kid, {{place(1, box)}}));
    b.tag(named(1, kid, "a")).tag(actions(R"as(
            push "held", "a"; getVariable; setVariable
            push "a"; getVariable; push "_x", 12.5; setMember
            push "a"; getVariable; push "_x"; getMember; trace
            push "a"; getVariable; push "_target"; getMember; trace
            push "a"; getVariable; push "_parent"; getMember; push "_currentframe"; getMember; trace)as"));
    b.next_frame().tag(remove(1)).tag(actions(R"as(
            push "held"; getVariable; push "_x"; getMember; typeOf; trace
            stop)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"12.5", "/a", "1"}));
    EXPECT_EQ(run.player.root()->display_list().at(1)->matrix.tx, 250);
    run.player.advance();
    EXPECT_EQ(run.traces().back(), "undefined");
}

// CLIPACTIONS of SWF 6 and later: one handler per (events, script) pair.
std::vector<std::uint8_t> clip_actions(std::vector<std::pair<std::uint32_t, std::string_view>> handlers) {
    std::vector<std::uint8_t> out{0, 0, 0, 0, 0, 0};
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    for (auto& [events, source] : handlers) {
        std::vector<std::uint8_t> code = swf::assemble_avm1(source);
        put32(events);
        put32(std::uint32_t(code.size()));
        out.insert(out.end(), code.begin(), code.end());
    }
    put32(0);
    return out;
}

// A clip's handlers: onClipEvent blocks and methods, load after its first frame's actions, enterFrame
// on every later frame before the timeline moves, unload when it leaves (its name still readable).
TEST(MovieScripts, ClipEventsReachHandlerBlocksAndMethods) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(kid, {{actions(R"as(push "kid frame 1"; trace)as")}}));
    swf::PlaceObject p = named(1, kid, "a");
    p.clip_actions = clip_actions({{swf::clip_event_load, R"as(push "load"; trace)as"},
                                   {swf::clip_event_enter_frame, R"as(push "enterFrame block"; trace)as"},
                                   {swf::clip_event_unload, R"as(push "unload "; push "_name"; getVariable;
                                                                  stringAdd; trace)as"}});
    b.tag(p).tag(actions(R"as(
        push "a"; getVariable; push "onEnterFrame"
        defineFunction () { push "onEnterFrame method"; trace }
        setMember)as"));
    b.next_frame().tag(actions(R"as(push "frame 2"; trace)as"));
    b.next_frame().tag(remove(1)).tag(actions("stop"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"kid frame 1", "load"}));
    run.player.advance();
    run.player.advance();
    EXPECT_EQ(run.traces(), (Lines{"kid frame 1", "load", "enterFrame block", "onEnterFrame method",
                                   "frame 2", "enterFrame block", "onEnterFrame method", "unload a"}));
}

// Clips that scripts make: attached by export name with an init object, empty, duplicated; depths in
// script terms, swapped, and kept through a backward jump of the timeline that holds them.
// Clips a frame places are constructed, in placement order, before that frame's actions run; each
// hears load after its own first frame's actions.
TEST(MovieScripts, PlacedClipsAreConstructedBeforeTheFrameThatPlacedThem) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(
        kid, {{actions(R"as(push "kid frame 1 in "; push "_name"; getVariable; stringAdd; trace)as")}}));
    auto placed = [](std::uint16_t depth, const char* name) {
        swf::PlaceObject p = named(depth, kid, name);
        p.clip_actions = clip_actions(
            {{swf::clip_event_construct,
              R"as(push "construct "; push "_name"; getVariable; stringAdd; trace)as"},
             {swf::clip_event_load, R"as(push "load "; push "_name"; getVariable; stringAdd; trace)as"}});
        return p;
    };
    b.tag(actions(R"as(push "root frame 1"; trace)as")).tag(placed(1, "a")).tag(placed(2, "b"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"construct a", "construct b", "root frame 1", "kid frame 1 in a", "load a",
                                   "kid frame 1 in b", "load b"}));
}

TEST(MovieScripts, ScriptsMakeDuplicateAndSwapClips) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(kid, {{actions(R"as(push "kid says "; push "v"; getVariable; stringAdd; trace)as")}}));
    b.movie.exports["Kid"] = kid;
    b.tag(actions(R"as(
        push "v", 7, 1; initObject; push 3, "k", "Kid", 4; push "_root"; getVariable; push "attachMovie"; callMethod; pop
        push 5, "e", 2; push "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push 6, "copy", 2; push "k"; getVariable; push "duplicateMovieClip"; callMethod; pop
        push "k"; getVariable; push "getDepth"; callMethod; trace
        push 0; push "_root"; getVariable; push "getNextHighestDepth"; callMethod; trace
        push 5, 1; push "k"; getVariable; push "swapDepths"; callMethod; pop
        push "k"; getVariable; push "getDepth"; callMethod; trace
        push "e"; getVariable; push "_name"; getMember; trace)as"));
    b.next_frame().tag(actions("push 0; gotoFrame 0; stop"));
    Playing run(b.build());
    // The new clips' first frames run after the script that made them.
    EXPECT_EQ(run.traces(), (Lines{"3", "7", "5", "e", "kid says 7", "kid says undefined"}));
    run.player.advance(); // back to frame 0: the script's clips stay
    const auto& objects = run.player.root()->display_list().objects();
    EXPECT_TRUE(objects.count(script_depth_base + 3) && objects.count(script_depth_base + 5) &&
                objects.count(script_depth_base + 6));
}

// attachMovie gives back a clip its registered class has constructed, with the init object's values
// already set; the clip's first frame still runs after the script.
TEST(MovieScripts, AttachMovieConstructsTheClipBeforeItReturns) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(kid, {{actions(R"as(push "kid says "; push "v"; getVariable; stringAdd; trace)as")}}));
    b.movie.exports["Kid"] = kid;
    b.tag(actions(R"as(
        push "KidClass"
        defineFunction () {
            push "construct "; push "this"; getVariable; push "v"; getMember; add2; trace
            push "this"; getVariable; push "made", 1; setMember
        }
        setVariable
        push "KidClass"; getVariable; push "Kid", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
        push "v", 7, 1; initObject; push 3, "k", "Kid", 4; push "_root"; getVariable; push "attachMovie"; callMethod; pop
        push "made "; push "k"; getVariable; push "made"; getMember; add2; trace)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"construct 7", "made 1", "kid says 7"}));
}

// for..in lists a clip's stored members, then its named child clips from the highest depth down.
TEST(MovieScripts, ForInListsChildClipsFromTheTopDepthDown) {
    MovieBuilder b(100, 100);
    b.define(sprite(kid, {{actions("stop")}}));
    b.tag(named(1, kid, "low")).tag(named(3, kid, "high")).tag(named(2, kid, "middle"));
    b.tag(actions(R"as(
        push "foo", 1; setVariable
        push "_root"; getVariable; enumerate2
        next: storeRegister 0; push null; equals2; if done; push r:0; trace; jump next
        done: stop
    )as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"foo", "high", "middle", "low"}));
}

} // namespace
} // namespace mv::engine

namespace mv::engine {
namespace {

// Text fields scripts make and reach by name: display properties, text and htmlText, the timeline
// variable a field shows, formats through TextFormat objects, and removal.
TEST(MovieScripts, TextFieldsAreReachedByNameAndShowTheirVariable) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.tag(actions(R"as(
        push 30, 100, 20, 10, 1, "t", 6; push "_root"; getVariable; push "createTextField"; callMethod; pop
        push "t"; getVariable; trace
        push "t"; getVariable; push "_target"; getMember; trace
        push "t"; getVariable; push "_width"; getMember; trace
        push "t"; getVariable; push "_x"; getMember; trace
        push "t"; getVariable; typeOf; trace
        push "t"; getVariable; push "text", "a\nb"; setMember
        push "t"; getVariable; push "length"; getMember; trace
        push "t"; getVariable; push "variable", "v"; setMember
        push "v", "from the timeline"; setVariable
        push "t"; getVariable; push "text"; getMember; trace
        push "t"; getVariable; push "text", "from the field"; setMember
        push "v"; getVariable; trace
        push "t"; getVariable; push "variable", null; setMember
        push "t"; getVariable; push "html", true; setMember
        push "t"; getVariable; push "htmlText", "<b>x</b>y"; setMember
        push "t"; getVariable; push "text"; getMember; trace
        push 1, 0, 2; push "t"; getVariable; push "getTextFormat"; callMethod; push "bold"; getMember; trace
        push 2, 1, 2; push "t"; getVariable; push "getTextFormat"; callMethod; push "bold"; getMember; trace
        push 0; push "t"; getVariable; push "getTextFormat"; callMethod; push "bold"; getMember; trace
        push "t"; getVariable; push "backgroundColor", -1; setMember
        push "t"; getVariable; push "backgroundColor"; getMember; trace
        push "t"; getVariable; push "type", "INPUT"; setMember
        push "t"; getVariable; push "type"; getMember; trace
        push 0; push "TextField"; getVariable; push "prototype"; getMember; push "text"; getMember; typeOf; trace
        push 0; push "t"; getVariable; push "removeTextField"; callMethod; pop
        push "t"; getVariable; typeOf; trace
        stop)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(),
              (Lines{"_level0.t", "/t", "100", "10", "object", "3", "from the timeline", "from the field",
                     "xy", "true", "false", "null", "16777215", "input", "undefined", "undefined"}));
}

} // namespace
} // namespace mv::engine
