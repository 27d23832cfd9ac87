// Scripts as the timelines run them: frame actions in order, gotos from scripts, sprites' own scripts,
// initialisation actions, and clips' script objects reading and moving their clips.
#include "display/text_metrics.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/clip_actions.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>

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

using Playing = PlayingMovie;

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

// A reference to a removed clip finds the clip by the path it had: while none has it, members and
// methods read as undefined (valueOf too) and it converts to "" (typeof still says movieclip); a clip placed
// later under the same name is what the old reference reads, writes, calls, converts to and equals.
TEST(MovieScripts, AReferenceToARemovedClipFollowsItsTargetPath) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.tag(actions(R"as(
        push "r", 1, "c", 2; push "_root"; getVariable; push "createEmptyMovieClip"; callMethod; setVariable
        push "r"; getVariable; push "v", "old"; setMember
        push 0; push "r"; getVariable; push "removeMovieClip"; callMethod; pop
        push "r"; getVariable; push "v"; getMember; trace
        push "r"; getVariable; typeOf; trace
        push "[", "r"; getVariable; add2; push "]"; add2; trace
        push 0; push "r"; getVariable; push "valueOf"; callMethod; push null; equals2; trace
        push "n", 2, "c", 2; push "_root"; getVariable; push "createEmptyMovieClip"; callMethod; setVariable
        push "n"; getVariable; push "v", "new"; setMember
        push "r"; getVariable; push "v"; getMember; trace
        push "r"; getVariable; push "w", "written"; setMember
        push "n"; getVariable; push "w"; getMember; trace
        push 0; push "r"; getVariable; push "getDepth"; callMethod; trace
        push "r"; getVariable; targetPath; trace
        push "r"; getVariable; push "n"; getVariable; equals2; trace
        push "r"; getVariable; push "n"; getVariable; strictEquals; trace)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"undefined", "movieclip", "[]", "true", // no clip at _level0.c
                                   "new", "written", "2", "_level0.c", "true", "true"}));
}

// CLIPACTIONS of SWF 6 and later: one handler per (events, script) pair, after the union of their
// events.
std::vector<std::uint8_t> clip_actions(std::vector<std::pair<std::uint32_t, std::string_view>> handlers) {
    std::vector<std::uint8_t> out{0, 0};
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    std::uint32_t all = 0;
    for (auto& [events, source] : handlers)
        all |= events;
    put32(all);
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
// on every later frame ahead of its parent's frame actions, unload when it leaves (its name still
// readable). The enterFrame of the tick in which its parent removes it is never heard.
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
                                   "frame 2", "unload a"}));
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

// The order of a tick, case by case: what each movie traces on its first frame and the two after.
TEST(MovieScripts, TheFrameLoopRunsActionsAndEventsInTheReferenceOrder) {
    constexpr swf::CharacterId other = 3;
    static constexpr std::string_view trace_name = R"as(push "_name"; getVariable; trace)as";
    struct Case {
        const char* what;
        std::function<void(MovieBuilder&)> build;
        Lines traces;
    };
    const Case cases[] = {
        {"a sprite shows its first frame at its PlaceObject, between the frame's DoActions",
         [](MovieBuilder& b) {
             b.define(sprite(kid, {{actions(R"as(push "kid"; trace)as")}}));
             b.tag(actions(R"as(push "root before"; trace)as"))
                 .tag(place(1, kid))
                 .tag(actions(R"as(push "root after"; trace)as"));
         },
         {"root before", "kid", "root after"}},
        {"children take their turn before the parent, the last placed first whatever its depth",
         [](MovieBuilder& b) {
             b.define(sprite(kid, {{}, {actions(trace_name)}}));
             b.tag(named(2, kid, "placed first")).tag(named(1, kid, "placed last"));
             b.next_frame().tag(actions(R"as(push "root frame 2"; trace; stop)as"));
         },
         {"placed last", "placed first", "root frame 2"}},
        {"the clip made last goes first anywhere: a new grandchild before its parent's older sibling",
         [](MovieBuilder& b) {
             constexpr swf::CharacterId sibling = 4;
             b.define(sprite(other, {{actions(trace_name)}, {actions(trace_name)}, {actions(trace_name)}}));
             b.define(sprite(kid, {{actions(trace_name)},
                                   {actions(trace_name), named(1, other, "g")},
                                   {actions(trace_name)}}));
             b.define(sprite(sibling, {{actions(trace_name)}, {actions(trace_name)}, {actions(trace_name)}}));
             b.tag(named(1, kid, "a")).tag(named(2, sibling, "b"));
         },
         {"a", "b", "b", "a", "g", "g", "b", "a"}},
        {"a clip hears enterFrame before its frame's actions, and loads after its children",
         [](MovieBuilder& b) {
             b.define(sprite(other, {{actions(R"as(push "grandchild"; trace)as")}}));
             b.define(sprite(kid, {{place(1, other)}, {actions(R"as(push "kid frame 2"; trace)as")}}));
             swf::PlaceObject p = named(1, kid, "kid");
             p.clip_actions =
                 clip_actions({{swf::clip_event_load, R"as(push "kid load"; trace)as"},
                               {swf::clip_event_enter_frame, R"as(push "kid enterFrame"; trace)as"}});
             b.tag(p);
             b.next_frame().tag(actions("stop"));
         },
         {"grandchild", "kid load", "kid enterFrame", "kid frame 2", "kid enterFrame"}},
        {"initialize handlers run first, then constructions, each in placement order",
         [](MovieBuilder& b) {
             b.define(sprite(kid, {{actions(trace_name)}}));
             for (auto [depth, name] : {std::pair<std::uint16_t, const char*>{1, "a"}, {2, "b"}}) {
                 swf::PlaceObject p = named(depth, kid, name);
                 p.clip_actions =
                     clip_actions({{swf::clip_event_construct,
                                    R"as(push "construct "; push "_name"; getVariable; add2; trace)as"},
                                   {swf::clip_event_initialize,
                                    R"as(push "initialize "; push "_name"; getVariable; add2; trace)as"}});
                 b.tag(p);
             }
         },
         {"initialize a", "initialize b", "construct a", "construct b", "a", "b"}},
        {"a script's jump constructs the clips it places at once after the script; the target frame's "
         "actions wait behind the frame's others",
         [](MovieBuilder& b) {
             b.define(sprite(kid, {{}}));
             swf::PlaceObject p = named(1, kid, "k");
             p.clip_actions = clip_actions({{swf::clip_event_construct, R"as(push "construct"; trace)as"}});
             b.tag(actions(R"as(push "jumping"; trace; gotoFrame 1; stop)as"))
                 .tag(actions(R"as(push "after the jump"; trace)as"));
             b.next_frame().tag(p).tag(actions(R"as(push "target frame"; trace)as"));
         },
         {"jumping", "construct", "after the jump", "target frame"}},
        {"a clip's code stops when its parent's timeline removes it",
         [](MovieBuilder& b) {
             b.define(sprite(kid, {{actions(R"as(push "before"; trace
                                               push 2, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop
                                               push "after"; trace)as")}}));
             b.tag(place(1, kid));
             b.next_frame().tag(remove(1)).tag(actions(R"as(push "root frame 2"; trace)as"));
         },
         {"before", "root frame 2"}},
    };
    for (const Case& c : cases) {
        MovieBuilder b(100, 100);
        b.movie.header.version = 8;
        c.build(b);
        Playing run(b.build());
        run.player.advance();
        run.player.advance();
        EXPECT_EQ(run.traces(), c.traces) << c.what;
    }
}

// The union of event flags at the head of CLIPACTIONS decides which events a clip hears, whatever
// its records say.
TEST(MovieScripts, OnlyTheEventsOfTheUnionOfFlagsAreHeard) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(kid, {{}}));
    swf::PlaceObject p = named(1, kid, "a");
    p.clip_actions = clip_actions({{swf::clip_event_load, R"as(push "load"; trace)as"},
                                   {swf::clip_event_enter_frame, R"as(push "enterFrame"; trace)as"}});
    p.clip_actions[2] = std::uint8_t(swf::clip_event_enter_frame); // the union leaves load out
    b.tag(p);
    Playing run(b.build());
    run.player.advance();
    EXPECT_EQ(run.traces(), (Lines{"enterFrame"}));
}

// The blocks one queue run runs share what they leave on the stack and the last constant pool: a
// block without a pool of its own reads the one before. A new run starts afresh.
TEST(MovieScripts, TheBlocksOfOneRunShareTheStackAndTheConstantPool) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 6;
    b.tag(actions(R"as(constantPool "from the pool"; push "left behind")as"))
        .tag(actions(R"as(trace; push c:0; trace)as"));
    b.next_frame().tag(actions(R"as(trace; push c:0; trace; stop)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"left behind", "from the pool"}));
    run.player.advance();
    EXPECT_EQ(run.traces(), (Lines{"left behind", "from the pool", "undefined", "undefined"}));
}

// A clip with unload handlers that leaves the stage waits in its parent's list until the next tick,
// at -32769 minus its depth (where its handlers and the frame's actions see it); one without leaves
// at once.
TEST(MovieScripts, AClipWithUnloadHandlersWaitsBelowTheOthersUntilTheNextTick) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(kid, {{}}));
    swf::PlaceObject waiting = named(1, kid, "a");
    waiting.clip_actions =
        clip_actions({{swf::clip_event_unload,
                       R"as(push "unload at "; push 0, "this"; getVariable; push "getDepth"; callMethod
                                      add2; trace)as"}});
    b.tag(waiting).tag(named(2, kid, "b"));
    auto report = R"as(
        push "a"; getVariable; typeOf; trace
        push 0, "a"; getVariable; push "getDepth"; callMethod; trace
        push "b"; getVariable; typeOf; trace)as";
    b.next_frame().tag(remove(1)).tag(remove(2)).tag(actions(report));
    b.next_frame().tag(actions(report)).tag(actions("stop"));
    Playing run(b.build());
    run.player.advance();
    EXPECT_EQ(run.traces(), (Lines{"unload at -16386", "movieclip", "-16386", "undefined"}));
    run.player.advance();
    EXPECT_EQ(run.traces(), (Lines{"unload at -16386", "movieclip", "-16386", "undefined", "undefined",
                                   "undefined", "undefined"}));
}

// attachMovie constructs the clip's registered class inside the call, after the init object's
// members are set and before the clip's first frame.
TEST(MovieScripts, AttachMovieRunsTheRegisteredConstructorInsideTheCall) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(sprite(kid, {{actions(R"as(push "kid frame 1"; trace)as")}}));
    b.movie.exports["Kid"] = kid;
    b.tag(actions(R"as(
        push "Ctor"
        defineFunction () { push "constructed with "; push "this"; getVariable; push "v"; getMember; add2; trace }
        setVariable
        push "Ctor"; getVariable; push "prototype"; push 0, "MovieClip"; newObject; setMember
        push "Ctor"; getVariable; push "Kid", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
        push "v", 7, 1; initObject; push 3, "k", "Kid", 4; push "_root"; getVariable; push "attachMovie"; callMethod; pop
        push "after attachMovie"; trace)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"constructed with 7", "after attachMovie", "kid frame 1"}));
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

// A field stands where its box's corner is: _x and _y add the definition's box origin to the matrix's
// offset, and setting them moves that corner. CloneSprite on a field a timeline placed makes a new
// one from its definition in the same place, without what scripts changed.
TEST(MovieScripts, FieldsStandAtTheirBoxAndCloneFromTheirDefinition) {
    constexpr swf::CharacterId font = 1, field = 2;
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(mono_font(font)).define(mono_field(field, font, {6, 56, 7, 37}, "start"));
    swf::PlaceObject placed = named(1, field, "f");
    placed.matrix = translate(10, 20);
    b.tag(placed).tag(actions(R"as(
        push "f"; getVariable; push "_x"; getMember; trace
        push "f"; getVariable; push "_y"; getMember; trace
        push "f"; getVariable; push "_x", 30; setMember
        push "f"; getVariable; push "_x"; getMember; trace
        push "f"; getVariable; push "text", "changed"; setMember
        push "f"; getVariable; push "multiline", true; setMember
        push "f", "g", 16389; cloneSprite
        push "g"; getVariable; push "_x"; getMember; trace
        push "g"; getVariable; push "_y"; getMember; trace
        push "g"; getVariable; push "text"; getMember; trace
        push "g"; getVariable; push "multiline"; getMember; trace
        push 0; push "g"; getVariable; push "getDepth"; callMethod; trace
        push "f"; getVariable; push "text"; getMember; trace
        stop)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"16", "27", "30", "30", "27", "start", "false", "5", "changed"}));
}

// htmlText writes a field's text as markup while html is on, and after it is turned off for as long as
// the text is what was set as HTML; text set as plain text reads back plain.
TEST(MovieScripts, HtmlTextKeepsMarkupForTextSetAsHtml) {
    constexpr swf::CharacterId font = 1, field = 2;
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(mono_font(font)).define(mono_field(field, font, {0, 50, 0, 30}, "<b>x</b>", false, false, true));
    b.tag(named(1, field, "f")).tag(actions(R"as(
        push "f"; getVariable; push "html", false; setMember
        push "f"; getVariable; push "htmlText"; getMember; push 0, 3; stringExtract; trace
        push "f"; getVariable; push "text", "y"; setMember
        push "f"; getVariable; push "htmlText"; getMember; trace
        stop)as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"<P ", "y"}));
}

// A bulleted paragraph's lines all start further in, so they wrap in less room; a line is as high as
// the text on it, not as the break that ends it (a break in a larger font than its line's text adds
// nothing).
TEST(MovieScripts, BulletedParagraphsWrapInTheRoomTheBulletLeaves) {
    struct Case {
        std::string html;
        std::string expected; // textWidth textHeight
    };
    // "Mono" sets every character half an em wide, its lines an em high; the field leaves 96 pixels
    // of room, a bullet 36 less.
    const std::vector<Case> cases = {
        {"abcd efgh", "90 20"},
        {"<li>abcd efgh</li>", "50 40"}, // two lines (the space hangs on the first), then the empty one
        {"<li>ab</li><li>abcd efgh ij</li>", "50 80"}, // each item wraps alone
        {"<font size='10'>ab</font><br>cd", "20 30"},  // the first line as high as its 10-pixel text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        constexpr swf::CharacterId font = 1, field = 2;
        MovieBuilder b(200, 200);
        b.movie.header.version = 8;
        b.define(mono_font(font)).define(mono_field(field, font, {0, 100, 0, 150}, "", true, true, true));
        b.tag(named(1, field, "f"))
            .tag(actions(R"as(
            push "f"; getVariable; push "htmlText", ")as" +
                         c.html + R"as("; setMember
            push "f"; getVariable; push "textWidth"; getMember; push " "; add2
            push "f"; getVariable; push "textHeight"; getMember; add2; trace
            stop)as"));
        Playing run(b.build());
        EXPECT_EQ(run.traces(), Lines{c.expected});
    }
}

// An auto-sized field takes the size of its text and the gutter, measured in the movie's own font,
// keeping the edge or centre autoSize names; textWidth and textHeight read in whole pixels.
TEST(MovieScripts, AutoSizedFieldsTakeTheirTextsSize) {
    MovieBuilder b(200, 200);
    b.movie.header.version = 8;
    b.define(mono_font(1));
    b.tag(actions(R"as(
        push 10, 10, 0, 50, 1, "t", 6; push "_root"; getVariable; push "createTextField"; callMethod; pop
        push 20, "Mono", 2, "TextFormat"; newObject; push 1, "t"; getVariable; push "setNewTextFormat"; callMethod; pop
        push "t"; getVariable; push "autoSize", "right"; setMember
        push "t"; getVariable; push "text", "abc"; setMember
        push "t"; getVariable; push "_x"; getMember; push " "; add2
        push "t"; getVariable; push "_width"; getMember; add2; push " "; add2
        push "t"; getVariable; push "_height"; getMember; add2; push " "; add2
        push "t"; getVariable; push "textWidth"; getMember; add2; trace
        push "t"; getVariable; push "autoSize", "center"; setMember
        push "t"; getVariable; push "text", "a"; setMember
        push "t"; getVariable; push "_x"; getMember; push " "; add2
        push "t"; getVariable; push "_width"; getMember; add2; trace
        push "t"; getVariable; push "autoSize", "none"; setMember
        push "t"; getVariable; push "text", "abcdef"; setMember
        push "t"; getVariable; push "_width"; getMember; trace
    )as"));
    Playing run(b.build());
    EXPECT_EQ(run.traces(), (Lines{"26 34 24 30", "36 14", "14"}));
}

// The device face "Mono" falls back to, measured as getTextExtent should: its ascender and descender
// at `size` each rounded to whole pixels, and the hinted advances of `text`.
struct DeviceExtent {
    double ascent = 0, descent = 0, width = 0;
};
DeviceExtent device_extent(std::string_view text, int size) {
    DeviceExtent extent;
    std::optional<DeviceFontFile> file = device_font_file("Mono", false, false);
    FT_Library library = nullptr;
    if (!file || FT_Init_FreeType(&library) != 0) return extent;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file->path.c_str(), file->index, &face) == 0) {
        FT_Set_Char_Size(face, 0, size * 64, 72, 72);
        double scale = double(size) / face->units_per_EM;
        extent.ascent = std::round(face->ascender * scale);
        extent.descent = std::round(-face->descender * scale);
        for (char c : text)
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(c)), FT_LOAD_DEFAULT) == 0)
                extent.width += face->glyph->advance.x / 64.0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return extent;
}

// TextFormat.getTextExtent measures as a field without embedded fonts sets the text: in the device's
// face even where the movie defines a font of that name, its line as high as the face's ascent and
// descent, each rounded to whole pixels (not rounded up, as hinted metrics are). With a width it
// wraps as a field of that width would, and the field's width is the one given. What it answers has
// no prototype.
TEST(MovieScripts, TextExtentsMeasureTheDeviceFaceInWholePixelsAndWrapToTheWidthGiven) {
    ASSERT_TRUE(device_font_file("Mono", false, false)) << "no device font to measure with";
    for (int size : {12, 18, 20, 33}) {
        SCOPED_TRACE(size);
        MovieBuilder b(200, 200);
        b.movie.header.version = 8;
        b.define(mono_font(1)); // advances of half an em, which the extents must not take
        std::string format =
            "push \"f\", " + std::to_string(size) + R"as(, "Mono", 2, "TextFormat"; newObject; setVariable
)as";
        b.tag(actions(format + R"as(
            push "e", "ab cd efgh", 1, "f"; getVariable; push "getTextExtent"; callMethod; setVariable
            push "e"; getVariable; push "ascent"; getMember; push " "; add2
            push "e"; getVariable; push "descent"; getMember; add2; push " "; add2
            push "e"; getVariable; push "height"; getMember; add2; push " "; add2
            push "e"; getVariable; push "width"; getMember; add2; push " "; add2
            push "e"; getVariable; push "textFieldWidth"; getMember; add2; trace
            push "e", "ab\rcd", 1, "f"; getVariable; push "getTextExtent"; callMethod; setVariable
            push "e"; getVariable; push "height"; getMember; trace
            push "e", 1000, "ab cd efgh", 2, "f"; getVariable; push "getTextExtent"; callMethod; setVariable
            push "e"; getVariable; push "textFieldWidth"; getMember; push " "; add2
            push "e"; getVariable; push "textFieldHeight"; getMember; add2; trace
            push "e"; getVariable; trace
            push "e"; getVariable; push "__proto__"; getMember; trace
        )as"));
        Playing run(b.build());
        DeviceExtent face = device_extent("ab cd efgh", size);
        double line = face.ascent + face.descent;
        auto text = [](double v) { return std::to_string(int(v)); };
        ASSERT_GT(face.width, 0);
        EXPECT_NE(std::round(face.width), 5.0 * size);
        EXPECT_EQ(run.traces(),
                  (Lines{text(face.ascent) + " " + text(face.descent) + " " + text(line) + " " +
                             text(std::round(face.width)) + " " + text(std::round(face.width) + 4),
                         text(2 * line), "1000 " + text(line + 4), "[type Object]", "undefined"}));
    }
}

} // namespace
} // namespace mv::engine
