// Timelines: placing, moving, replacing and removing; jumps in both directions; nested clips that
// keep their own time; looping and stopping.

#include "mv/engine/movie_clip.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr swf::CharacterId box = 1, other = 2, spinner = 10;

// A sprite of `frames` frames whose one child moves one pixel to the right each frame.
swf::Sprite counting_sprite(swf::CharacterId id, int frames) {
    std::vector<std::vector<swf::ControlTag>> f;
    f.push_back({place(1, box, translate(0, 0))});
    for (int i = 1; i < frames; ++i)
        f.push_back({move(1, translate(i, 0))});
    return sprite(id, f);
}

struct Playback {
    swf::Movie movie;
    PlaybackContext context;
    std::unique_ptr<MovieClip> root;

    explicit Playback(swf::Movie m) : movie(std::move(m)) {
        context.movie = &movie;
        root = std::make_unique<MovieClip>(context, movie.timeline);
        root->enter_first_frame();
    }
    const DisplayObject* at(uint16_t depth) { return root->display_list().at(depth); }
    double x_at(uint16_t depth) { return at(depth)->matrix.tx / 20; }
    // The child's frame of the sprite at `depth`.
    size_t child_frame(uint16_t depth) { return at(depth)->as_movie_clip()->current_frame(); }
};

TEST(TimelinePlayback, PlaceMoveReplaceRemove) {
    swf::PlaceObject replace_with_other;
    replace_with_other.depth = 1;
    replace_with_other.move = true;
    replace_with_other.character = other;
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0))))
        .define(rect_shape(other, 0, 0, 10, 10, solid(rgb(0, 255, 0))));
    swf::PlaceObject named = place(1, box, translate(5, 5));
    named.name = "hero";
    b.tag(named).tag(place(2, box, translate(50, 0)));
    b.next_frame().tag(move(1, translate(7, 5)));
    b.next_frame().tag(replace_with_other);
    b.next_frame().tag(remove(2));
    Playback p(b.build());

    EXPECT_EQ(p.x_at(1), 5);
    EXPECT_EQ(p.at(1)->name, "hero");
    p.root->step();
    EXPECT_EQ(p.x_at(1), 7);
    p.root->step();
    // Replacing swaps the character and keeps the placement.
    EXPECT_EQ(p.at(1)->character, other);
    EXPECT_EQ(p.x_at(1), 7);
    EXPECT_EQ(p.at(1)->name, "hero");
    ASSERT_NE(p.at(2), nullptr);
    p.root->step();
    EXPECT_EQ(p.at(2), nullptr);
    EXPECT_EQ(p.root->current_frame(), 3u);
}

// Neither a move of an empty depth nor a plain placement at an occupied one changes the list.
TEST(TimelinePlayback, MoveOfAnEmptyDepthAndPlainPlaceAtAnOccupiedOneDoNothing) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0))))
        .define(rect_shape(other, 0, 0, 10, 10, solid(rgb(0, 255, 0))));
    b.tag(move(3, translate(1, 1))).tag(place(1, box, translate(5, 0))).tag(place(1, other));
    Playback p(b.build());
    EXPECT_EQ(p.at(3), nullptr);
    ASSERT_NE(p.at(1), nullptr);
    EXPECT_EQ(p.at(1)->character, box);
    EXPECT_EQ(p.x_at(1), 5);
}

TEST(TimelinePlayback, BackwardJumpRebuildsAndKeepsPersistentObjects) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(counting_sprite(spinner, 10));
    b.tag(place(1, spinner, translate(0, 0))).tag(place(2, box, translate(1, 0))).tag(place(4, box));
    b.next_frame().tag(move(1, translate(20, 0))).tag(place(3, box, translate(30, 0)));
    b.next_frame().tag(remove(2)).tag(remove(4));
    b.next_frame().tag(place(4, box, translate(60, 0)));
    Playback p(b.build());
    for (int i = 0; i < 3; ++i)
        p.root->step();
    ASSERT_EQ(p.root->current_frame(), 3u);
    EXPECT_EQ(p.child_frame(1), 3u);
    uint64_t spinner_serial = p.at(1)->as_movie_clip()->serial();

    p.root->goto_frame(1);
    // The sprite placed in frame 0 persists with its own state; its placement is frame 1's.
    ASSERT_NE(p.at(1), nullptr);
    EXPECT_EQ(p.at(1)->as_movie_clip()->serial(), spinner_serial);
    EXPECT_EQ(p.child_frame(1), 3u);
    EXPECT_EQ(p.x_at(1), 20);
    // Removed after the target frame: back again.
    ASSERT_NE(p.at(2), nullptr);
    EXPECT_EQ(p.x_at(2), 1);
    EXPECT_NE(p.at(3), nullptr);
    // Depth 4 now holds the object of frame 3; the jump restores frame 0's one (position 0).
    ASSERT_NE(p.at(4), nullptr);
    EXPECT_EQ(p.x_at(4), 0);
    EXPECT_EQ(p.at(4)->place_frame, 0u);

    p.root->goto_frame(0);
    EXPECT_EQ(p.at(3), nullptr);
    EXPECT_EQ(p.x_at(1), 0);
}

// Unnamed sprites a timeline places are "instance1", "instance2", ... in the order they are made; named
// ones and shapes take no number, and a sprite that persists through a backward jump keeps its name.
TEST(TimelinePlayback, UnnamedSpritesAreNumberedInstances) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(counting_sprite(spinner, 2));
    swf::PlaceObject named = place(2, spinner);
    named.name = "named";
    b.tag(place(1, spinner)).tag(named).tag(place(3, box));
    b.next_frame().tag(place(4, spinner));
    Playback p(b.build());
    p.root->step();
    EXPECT_EQ(p.at(1)->name, "instance1");
    EXPECT_EQ(p.at(2)->name, "named");
    EXPECT_EQ(p.at(3)->name, "");
    // The child sprite's own box is a shape; the one placed on the second frame is the second instance.
    EXPECT_EQ(p.at(4)->name, "instance2");
    p.root->goto_frame(0);
    EXPECT_EQ(p.at(1)->name, "instance1");
}

// Objects keep their identity while they stay on the stage; a weak handle (what scripts hold) expires
// when the timeline removes the object, and the observer hears of every clip that leaves.
TEST(TimelinePlayback, ObjectsKeepTheirIdentityAndWeakHandlesExpireOnRemoval) {
    struct Recorder : TimelineObserver {
        std::vector<const MovieClip*> removed;
        void clip_removed(MovieClip& clip) override { removed.push_back(&clip); }
    } recorder;
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(counting_sprite(spinner, 10));
    b.tag(place(1, spinner)).tag(place(2, box));
    b.next_frame().tag(move(1, translate(5, 0)));
    b.next_frame().tag(remove(1));
    swf::Movie movie = b.build();
    PlaybackContext context;
    context.movie = &movie;
    context.observer = &recorder;
    auto root = std::make_shared<MovieClip>(context, movie.timeline);
    root->enter_first_frame();

    std::weak_ptr<DisplayObject> held = root->display_list().shared_at(1);
    const DisplayObject* first = root->display_list().at(1);
    ASSERT_NE(first, nullptr);
    const MovieClip* first_clip = first->as_movie_clip();
    EXPECT_NE(first_clip, nullptr);
    EXPECT_EQ(first->parent(), root.get());
    EXPECT_EQ(root->display_list().at(2)->kind(), DisplayKind::graphic);
    root->step();
    EXPECT_EQ(root->display_list().at(1), first); // moved, same object
    EXPECT_FALSE(held.expired());
    root->step();
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(recorder.removed, std::vector<const MovieClip*>{first_clip});
}

TEST(TimelinePlayback, BackwardJumpRestartsAReplacedSprite) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(counting_sprite(spinner, 10));
    b.tag(place(1, spinner));
    b.next_frame();
    b.next_frame().tag(remove(1)).tag(place(1, spinner));
    Playback p(b.build());
    p.root->step();
    p.root->step(); // frame 2: a fresh spinner at frame 0
    EXPECT_EQ(p.child_frame(1), 0u);
    uint64_t replaced = p.at(1)->as_movie_clip()->serial();
    p.root->step(); // wraps to frame 0: the spinner of frame 0 is another object
    EXPECT_EQ(p.root->current_frame(), 0u);
    EXPECT_NE(p.at(1)->as_movie_clip()->serial(), replaced);
    EXPECT_EQ(p.child_frame(1), 0u);
}

TEST(TimelinePlayback, ForwardJumpRunsTheFramesInBetween) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0))));
    b.next_frame().tag(place(1, box, translate(10, 0))).tag(place(2, box));
    b.next_frame().tag(move(1, translate(20, 0))).tag(remove(2));
    b.next_frame().tag(place(3, box));
    Playback p(b.build());
    p.root->goto_frame(2);
    EXPECT_EQ(p.root->current_frame(), 2u);
    EXPECT_EQ(p.x_at(1), 20);
    EXPECT_EQ(p.at(2), nullptr);
    EXPECT_EQ(p.at(3), nullptr);
    p.root->goto_frame(99); // clamped to the last frame
    EXPECT_EQ(p.root->current_frame(), 3u);
    EXPECT_NE(p.at(3), nullptr);
}

TEST(TimelinePlayback, NestedClipsKeepTheirOwnTime) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(counting_sprite(spinner, 3));
    b.tag(place(1, spinner));
    b.next_frame().tag(place(2, spinner));
    Playback p(b.build());
    p.root->stop();
    // A stopped parent does not stop its children; they loop on their own.
    for (int i = 0; i < 4; ++i)
        p.root->step();
    EXPECT_EQ(p.root->current_frame(), 0u);
    EXPECT_EQ(p.child_frame(1), 1u); // 0 -> 1 -> 2 -> 0 -> 1
    EXPECT_EQ(p.at(1)->as_movie_clip()->display_list().at(1)->matrix.tx, 20);

    p.root->play();
    p.root->step();
    // The clip placed by this tick shows its first frame; the older one moved on.
    EXPECT_EQ(p.child_frame(2), 0u);
    EXPECT_EQ(p.child_frame(1), 2u);
    p.root->step();
    EXPECT_EQ(p.root->current_frame(), 0u);
    EXPECT_EQ(p.at(2), nullptr);
    EXPECT_EQ(p.child_frame(1), 0u);
}

TEST(TimelinePlayback, StopsAtTheEndWithoutLoop) {
    MovieBuilder b(100, 100);
    b.next_frame().next_frame();
    Playback p(b.build());
    p.root->set_loops(false);
    for (int i = 0; i < 5; ++i)
        p.root->step();
    EXPECT_EQ(p.root->current_frame(), 2u);
    EXPECT_FALSE(p.root->playing());
}

TEST(TimelinePlayback, LabelsNameFrames) {
    MovieBuilder b(100, 100);
    b.next_frame().tag(swf::FrameLabel{"intro", false});
    b.movie.timeline.labels["intro"] = 1;
    Playback p(b.build());
    EXPECT_EQ(p.root->frame_of_label("intro"), 1u);
    EXPECT_FALSE(p.root->frame_of_label("missing"));
}

TEST(TimelinePlayback, ObserversSeeEveryFrameShownButNotThoseJumpedOver) {
    struct Recorder : TimelineObserver {
        std::vector<std::pair<int, size_t>> entered; // (nesting, frame)
        std::vector<swf::Rgba> backgrounds;
        void frame_entered(MovieClip& clip, size_t frame) override {
            entered.emplace_back(clip.nesting(), frame);
        }
        void background_changed(swf::Rgba c) override { backgrounds.push_back(c); }
    } recorder;
    MovieBuilder b(100, 100);
    b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(counting_sprite(spinner, 2));
    b.tag(place(1, spinner));
    b.next_frame().tag(swf::SetBackgroundColor{rgb(1, 2, 3)});
    b.next_frame().next_frame();
    swf::Movie movie = b.build();
    PlaybackContext context;
    context.movie = &movie;
    context.observer = &recorder;
    MovieClip root(context, movie.timeline);
    root.enter_first_frame();
    root.goto_frame(3);
    using Seen = std::vector<std::pair<int, size_t>>;
    // The sprite shows its first frame as its PlaceObject runs, inside the frame that places it.
    EXPECT_EQ(recorder.entered, (Seen{{1, 0}, {0, 0}, {0, 3}}));
    // Control tags of skipped frames still run.
    EXPECT_EQ(recorder.backgrounds, std::vector<swf::Rgba>{rgb(1, 2, 3)});
    recorder.entered.clear();
    root.step(); // the sprite persists and moves on first; then the main timeline wraps to 0
    EXPECT_EQ(recorder.entered, (Seen{{1, 1}, {0, 0}}));
}

// A sprite at its last frame goes back to its first only when its tags ended with End and more than
// one ShowFrame closed its frames; tags after the last ShowFrame play once as a frame of their own.
TEST(TimelinePlayback, ASpriteLoopsOnlyWhenItsTagsEndedAfterMoreThanOneShownFrame) {
    struct Case {
        const char* what;
        int frames;
        bool ended;
        bool last_frame_open;
        std::vector<size_t> seen; // the sprite's frame after each of four ticks
    };
    const Case cases[] = {
        {"two frames and End", 2, true, false, {1, 0, 1, 0}},
        {"no End", 2, false, false, {1, 1, 1, 1}},
        {"one ShowFrame, then tags", 2, true, true, {1, 1, 1, 1}},
        {"two ShowFrames, then tags", 3, true, true, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        MovieBuilder b(100, 100);
        swf::Sprite spinning = counting_sprite(spinner, c.frames);
        spinning.timeline.ended = c.ended;
        spinning.timeline.last_frame_open = c.last_frame_open;
        b.define(rect_shape(box, 0, 0, 10, 10, solid(rgb(255, 0, 0)))).define(std::move(spinning));
        b.tag(place(1, spinner));
        Playback p(b.build());
        std::vector<size_t> seen;
        for (int tick = 0; tick < 4; ++tick) {
            p.root->step();
            seen.push_back(p.child_frame(1));
        }
        EXPECT_EQ(seen, c.seen) << c.what;
    }
}

TEST(TimelinePlayback, SelfNestingSpritesStayBounded) {
    // Each sprite places itself twice: unbounded, this would never end.
    MovieBuilder b(100, 100);
    b.define(sprite(spinner, {{place(1, spinner), place(2, spinner)}}));
    b.tag(place(1, spinner));
    Playback p(b.build());
    EXPECT_LE(p.context.live_clips, PlaybackContext::max_clips);
    p.root->step();
    p.root.reset();
    EXPECT_EQ(p.context.live_clips, 0u);
}

TEST(TimelinePlayback, EmptyTimelineHasOneFrame) {
    swf::Movie movie;
    Playback p(std::move(movie));
    EXPECT_EQ(p.root->frame_count(), 1u);
    p.root->step();
    p.root->goto_frame(5);
    EXPECT_EQ(p.root->current_frame(), 0u);
    EXPECT_TRUE(p.root->display_list().empty());
}

} // namespace
} // namespace mv::engine
