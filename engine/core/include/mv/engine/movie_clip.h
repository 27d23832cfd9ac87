#pragma once
// Running timelines. A `MovieClip` plays one timeline (the movie's main one or a sprite's): it owns
// the display list, knows its frame and whether it plays, and steps one frame per tick. Sprites placed
// on it are movie clips of their own that step on every tick too, independently of their parent.
//
// The frame loop, as the reference player runs it:
// - A tick gives every clip on the stage a turn (the main timeline, the levels and all clips inside
//   them), the one made last first: the newest clip anywhere goes before older ones, whatever their
//   depths or parents, and main timelines go last. Clips made during the tick wait for the next one.
//   In its turn a clip hears enterFrame, then its timeline moves on one frame. Before the turns, the
//   clips that left the stage during the last tick while waiting for their unload handlers leave
//   their parents' lists.
// - Entering a frame runs its tags in order. A DoAction queues its actions there; a sprite placed
//   there shows its first frame at once, so its first frame's actions queue between the tags around
//   its PlaceObject, and its load event follows them (and its own children's).
// - The queue runs after the tick: actions see the display lists as the whole tick left them. The
//   scripts' side of the queue (constructions ahead of a frame's actions, jumps) is described with
//   MovieScripts.
// - At its last frame a timeline goes back to its first only if its tags ended with End after more
//   than one ShowFrame.
//
// Frames are 0-based here, as the hosts' frame calls count them.

#include "mv/engine/display_list.h"
#include "mv/engine/display_object.h"
#include "mv/engine/display_visitor.h"
#include "mv/engine/drawing.h"
#include "mv/swf/movie.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mv::engine {

// Where later parts of the engine hook into playback: scripts queue a frame's actions as its tags
// come, sound and video react to their tags. Defaults do nothing.
class TimelineObserver {
  public:
    virtual ~TimelineObserver() = default;
    // `clip` is about to run the control tags of `frame`, the frame it shows next (a jump calls it
    // once, for its target, before the tags of the frames it passes over).
    virtual void frame_starting(MovieClip& clip, std::size_t frame) {}
    // A DoAction tag of the frame `clip` is entering, in tag order among the frame's placements.
    virtual void frame_action(MovieClip& clip, const swf::RawTag& tag) {}
    // `clip` has just shown `frame` (its control tags ran). Not called for frames a jump passes over.
    virtual void frame_entered(MovieClip& clip, std::size_t frame) {}
    // `clip` takes its turn in a tick, before its timeline moves on (the clips made after it have had
    // theirs).
    virtual void clip_ticking(MovieClip& clip) {}
    // `clip` has left the stage (removed by its parent's timeline or a script, or unloaded).
    virtual void clip_removed(MovieClip& clip) {}
    // Whether `clip`, about to leave the stage, waits for its unload handlers: it stays in its
    // parent's list at a depth below the others until the next tick (clip_removed() comes at once).
    virtual bool waits_for_unload(MovieClip& clip) { return false; }
    // `clip`, which had left the stage and waited for its unload handlers, has left its parent's list.
    virtual void clip_gone(MovieClip& clip) {}
    // A SetBackgroundColor tag ran on the main timeline.
    virtual void background_changed(swf::Rgba color) {}
    // A movie loaded into level 0: `root`, its main timeline, takes the main timeline's place. It has
    // not shown a frame yet.
    virtual void root_replaced(std::shared_ptr<MovieClip> root) {}
};

// Shared by all clips of one movie: the dictionary, the observer and the limits that keep a hostile
// movie (a sprite placing itself, over and over) from exhausting memory or the stack.
struct PlaybackContext {
    static constexpr int max_nesting = 64;
    static constexpr std::size_t max_clips = 50000;

    // A character of another movie that the main movie took in (ImportAssets).
    struct ImportedCharacter {
        const swf::Movie* movie = nullptr;
        swf::CharacterId id = 0;
    };

    const swf::Movie* movie = nullptr;
    // The imported ids of the main movie and of the movies scripts loaded, by (importing movie, id);
    // the movies they come from outlive the clips.
    std::map<std::pair<const swf::Movie*, swf::CharacterId>, ImportedCharacter> imports;
    TimelineObserver* observer = nullptr;
    std::size_t live_clips = 0;
    // Clips that left the stage but wait in their parents' lists until the next tick.
    std::vector<std::weak_ptr<MovieClip>> leaving;
    std::uint64_t next_serial = 1;
    // Unnamed clips and text fields a timeline places are called "instance1", "instance2", ...
    std::uint64_t next_instance_name = 1;
};

class MovieClip final : public DisplayObject, public std::enable_shared_from_this<MovieClip> {
  public:
    // The clip starts before its first frame with an empty list; call enter_first_frame(). `id` is the
    // sprite's character id (0 for the main timeline). A clip nested too deep, or made past the
    // movie's limit of clips, stays empty: a runaway movie stays bounded.
    MovieClip(PlaybackContext& context, const swf::Timeline& timeline, swf::CharacterId id = 0,
              int nesting = 0);
    ~MovieClip() override;

    void accept(DisplayVisitor& visitor) const override { visitor.visit(*this); }

    void enter_first_frame();
    // One tick of this clip and the clips inside it (step_all() with this clip alone).
    void step();
    // One tick of the clips in the trees of `roots`, in the order described above. In its turn a
    // clip moves on one frame when playing (wrapping to the first frame, or stopping at the last one
    // when it does not loop). Children placed by this tick show their first frame.
    static void step_all(std::span<MovieClip* const> roots);
    // Jumps as the player does: forward runs the control tags of the frames in between, backward
    // rebuilds the list from the first frame, keeping objects that persist there (same character,
    // placed by the same frame). The target is clamped to the timeline.
    void goto_frame(std::size_t frame);
    std::optional<std::size_t> frame_of_label(const std::string& label) const;

    std::size_t current_frame() const { return m_frame; }
    std::size_t frame_count() const;
    bool playing() const { return m_playing; }
    void play() { m_playing = true; }
    void stop() { m_playing = false; }
    // Sprites always loop; the main timeline's looping is the host's Loop setting.
    bool loops() const { return m_loops; }
    void set_loops(bool loops) { m_loops = loops; }
    int nesting() const { return m_nesting; }
    std::uint64_t serial() const { return m_serial; }

    // What scripts drew into the clip; it lies below the children.
    Drawing& drawing() { return m_drawing; }
    const Drawing& drawing() const { return m_drawing; }
    // setMask: `mask` (any display object: a clip, a text field, ...) shows this clip only where it
    // covers, and is not drawn itself; null shows the clip whole again. An object masks at most one
    // clip and a clip is masked by at most one; either side leaving the stage ends the pairing.
    void set_script_mask(const std::shared_ptr<DisplayObject>& mask);
    DisplayObject* script_mask() const { return m_script_mask.lock().get(); }
    // The scaling grid (DefineScalingGrid, or scripts' scale9Grid), in the clip's own twips: scaled,
    // the clip keeps the parts outside it unscaled across (left and right) and down (top and bottom).
    std::optional<swf::Rect> scale9_grid;
    DisplayList& display_list() { return m_list; }
    const DisplayList& display_list() const { return m_list; }
    // Removes the object at `depth` from this clip's list; a clip among them leaves the stage.
    void remove_child(std::int32_t depth);
    // An object of the right kind for character `id`, not placed yet: `id` as this clip's timeline
    // names it, or else as the dictionary of `from` does.
    std::shared_ptr<DisplayObject> create_child(swf::CharacterId id, const swf::Movie* from = nullptr);
    // A clip with an empty timeline of its own, not placed yet (createEmptyMovieClip).
    std::shared_ptr<MovieClip> create_empty_clip();
    // Places `child` at `depth` (what was there leaves the stage); a new clip shows its first frame.
    void add_child(std::shared_ptr<DisplayObject> child, std::int32_t depth);
    // Exchanges the objects at two depths (either may be empty).
    void swap_children(std::int32_t a, std::int32_t b);
    // Leaves the stage: the clip and every clip inside it tell the observer, then forget their parent.
    void detach();
    // Has left the stage, but waits in its parent's list for its unload handlers (see above).
    bool unloaded() const { return m_unloaded; }
    // Made by a button for a sprite of its shown state (see Button): it leaves the stage with the
    // state or the button, not by a timeline of its own, and the code it runs then goes on.
    bool shown_by_button() const { return m_shown_by_button; }
    void set_shown_by_button() { m_shown_by_button = true; }
    const swf::Timeline& timeline() const { return m_timeline; }
    PlaybackContext& context() { return m_context; }

    // How loud the sounds this clip starts play (Sound.setVolume/setPan/setTransform): a volume in
    // percent, a pan from -100 (left) to 100 (right) and the share of each input channel in each
    // output channel, in percent.
    struct SoundMix {
        double volume = 100;
        double pan = 0;
        double ll = 100, lr = 0, rl = 0, rr = 100;
    };
    SoundMix sound_mix;

  private:
    // Names an unnamed clip or text field the timeline just placed (not one that was already there).
    void name_instance(DisplayObject* placed, const DisplayObject* before);
    // Runs the control tags of `frame` on `list`; `shown` when the clip is entering that frame (its
    // actions queue), not passing over it or rebuilding a list aside.
    void run_control_tags(std::size_t frame, DisplayList& list, bool shown);
    void rebuild_to(std::size_t frame);
    // This clip's part of a tick: enterFrame, then the next frame.
    void take_turn();
    // Whether the timeline, at its last frame and looping, goes back to its first.
    bool loops_back() const;
    void instantiate_clips();
    // A sprite just placed shows its first frame; a button makes its state's clips.
    static void start(DisplayObject& placed);
    void entered(std::size_t frame);
    // `object` has left the list. A clip that waits for its unload handlers goes back in, below every
    // depth the timeline and scripts use, when `may_wait`.
    void removed(DisplayObject& object, bool may_wait);
    // The clip and the clips inside it, children first: tells the observer they left the stage.
    void announce_removal();
    // The clip and the clips inside it forget their parents.
    void forget_parents();
    // The clips in `context` that waited for their unload handlers leave their parents' lists.
    static void finish_leaving(PlaybackContext& context);

    PlaybackContext& m_context;
    const swf::Timeline& m_timeline;
    int m_nesting;
    std::uint64_t m_serial;
    DisplayList m_list;
    Drawing m_drawing;
    std::weak_ptr<DisplayObject> m_script_mask;
    std::size_t m_frame = 0;
    bool m_entered = false;
    bool m_playing = true;
    bool m_loops = true;
    bool m_inert = false; // over the nesting or clip limits: never shows a frame
    bool m_unloaded = false;
    bool m_shown_by_button = false;
};

} // namespace mv::engine
