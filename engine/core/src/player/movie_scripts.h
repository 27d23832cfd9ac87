#pragma once
// The scripts of one loaded movie: its virtual machine, the script object of each movie clip, and the
// actions its timelines queue as they show frames (the frame loop is described with MovieClip).
// run_pending() runs the queue in order, including what the scripts it runs queue in turn. Per
// frame a clip enters, the queue gets:
// - the DoInitAction blocks of the frame (once per sprite), then
// - for each clip the frame places, in placement order, its initialize handlers, then for each its
//   construction (registered class, onClipEvent(construct)), all ahead of the frame's DoActions,
// - the DoAction blocks in tag order, a placed clip's first frame among them at its PlaceObject,
// - the load event of a clip after its first frame.
// A jump a script makes queues its constructions right after that script; the target frame's actions
// wait behind what was queued. Clips scripts make are constructed inside the call that makes them.
// The blocks of one run share what they leave on the stack and their constant pool.

#include "avm1/action_block.h"
#include "avm1/vm.h"
#include "display/movie_fonts.h"
#include "mv/engine/host.h"
#include "mv/engine/movie_clip.h"
#include "mv/swf/movie.h"
#include "player/focus_manager.h"
#include "player/movie_loader.h"
#include "player/player_settings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace mv::engine {

class Button;
class ButtonObject;
class ClipObject;
class EditText;
class MouseTracker;
class MovieSounds;
class NetStreamList;
class TextEditor;
class TextFieldObject;
class Video;
class VideoObject;

class MovieScripts {
  public:
    MovieScripts(Host host, const swf::Movie& movie, MovieClip& root);
    ~MovieScripts();
    MovieScripts(const MovieScripts&) = delete;
    MovieScripts& operator=(const MovieScripts&) = delete;

    // The clip events scripts answer, with onClipEvent blocks and with methods (onEnterFrame...): the
    // timeline's, the pointer's and the keyboard's, and those of a clip acting as a button.
    enum class Event {
        load,
        enter_frame,
        unload,
        construct,
        mouse_move,
        mouse_down,
        mouse_up,
        key_down,
        key_up,
        press,
        release,
        release_outside,
        roll_over,
        roll_out,
        drag_over,
        drag_out,
        initialize,
    };

    // From the timelines (see TimelineObserver).
    void frame_starting(MovieClip& clip, std::size_t frame);
    void frame_action(MovieClip& clip, const swf::RawTag& tag);
    void frame_entered(MovieClip& clip, std::size_t frame);
    void clip_ticking(MovieClip& clip) { queue_event(clip, Event::enter_frame); }
    void clip_removed(MovieClip& clip);
    // Whether `clip` or a clip inside it has unload handlers: onClipEvent(unload) or onUnload.
    bool waits_for_unload(MovieClip& clip);
    void clip_gone(MovieClip& clip) { m_objects.erase(&clip); }
    // Queues a pointer or keyboard event for every clip on the stage and the levels, in the same order.
    void queue_input_event(Event event);
    // A clip a script attaches is constructed when the script says (construct_now()), after its init
    // object's members are set, not from the queue: call exempt_from_queued_construction() before
    // placing it.
    void exempt_from_queued_construction(MovieClip& clip) { m_constructed.insert(&clip); }
    void construct_now(MovieClip& clip) { dispatch(clip, Event::construct); }
    // Queues `event` for `clip` alone.
    void queue_event(MovieClip& clip, Event event);
    // Whether `clip` acts as a button: it has press, release, roll or drag handlers, as onClipEvent
    // blocks or as methods.
    bool has_button_handlers(MovieClip& clip);
    // A pointer event (press ... drag_out) for a button: moves it to the state the event leaves it
    // in and runs its actions for that transition and its script object's method.
    void button_event(Button& button, Event event);
    // Runs the actions of every button on the stage that waits for the key-press code `code`;
    // false when none does.
    bool button_key_press(int code);

    // Runs every queued action block, then frees what scripts can no longer reach.
    void run_pending();
    // A script jumps `clip` to `frame`: the constructions of the clips the jump places run right
    // after the running script, ahead of what was queued before; the target frame's actions wait
    // their turn behind it.
    void jump(MovieClip& clip, std::size_t frame);
    // Runs the script timers that fell due, and what they queue.
    void run_timers();
    // Finishes the loads the host has answered, and runs what they queued.
    void deliver_loads();

    // The script object of `clip`, made on first use.
    ClipObject& object_of(MovieClip& clip);
    ClipObject& root_object() { return object_of(*m_root); }
    // The script object of the text field `field`, made on first use.
    TextFieldObject& object_of(EditText& field);
    // The script object of the button `button`, made on first use.
    ButtonObject& object_of(Button& button);
    // The script object of the video `video`, made on first use.
    VideoObject& object_of(Video& video);
    MovieClip& root_clip() { return *m_root; }
    avm1::Vm& vm() { return m_vm; }
    MovieSounds& sounds() { return *m_sounds; }
    FocusManager& focus() { return m_focus; }
    PlayerSettings& settings() { return m_settings; }
    // Whether the box of a clip without content, seen from another clip, goes through single
    // precision (2^27 twips on every side) as in the reference player: from the start when the first
    // movie is SWF 8 or later, else once a SWF 8 script has asked a clip for its bounds.
    bool single_precision_bounds(int caller_swf_version) {
        if (caller_swf_version >= 8) m_single_precision_bounds = true;
        return m_single_precision_bounds || m_movie.header.version >= 8;
    }
    MouseTracker& mouse() { return *m_mouse; }
    TextEditor& text_editor() { return *m_text_editor; }
    // The fonts the movie defines, for measuring text.
    const MovieFonts& fonts() const { return m_fonts; }
    const swf::Movie& movie() const { return m_movie; }
    // The movies loaded into clips and levels.
    MovieLoader& loader() { return m_loader; }
    // Whether `clip` is on the stage: placed in a clip, or the root of a level.
    bool on_stage(const MovieClip& clip) const;
    // `fresh` takes the place of `old` (a movie loaded into it): `old`'s script object now stands for
    // `fresh`, without the variables it had, and `fresh` hears load before its first frame's actions.
    void adopt(MovieClip& old, MovieClip& fresh);
    // `root` has taken the place of the main timeline `old` (a movie loaded into level 0); the
    // stage takes its movie's size.
    void replace_root(MovieClip& old, MovieClip& root);
    // The SWF version of the movie that defined `clip`: its scripts run by that version's rules.
    int version_of(const MovieClip& clip) const;
    // Queues the initialisation actions of every sprite of `library`, a movie `clip`'s movie imported
    // characters from, to run on `clip`.
    void queue_library_init_actions(MovieClip& clip, const swf::Movie& library);
    // The movie whose main timeline or dictionary `clip` comes from.
    const swf::Movie& movie_of(const MovieClip& clip) const;
    // The action blocks of the DoAction tags of `timeline`'s frame `frame`, in tag order.
    std::vector<avm1::ActionBlock> frame_actions(const MovieClip& clip, std::size_t frame);

  private:
    struct Pending {
        std::weak_ptr<MovieClip> clip;
        std::optional<avm1::ActionBlock> block; // a frame's actions, or else...
        Event event = Event::load;              // ...the event to dispatch
        std::shared_ptr<MovieClip> keep;        // an unloading clip, held until its handlers ran
    };
    struct Handler {
        std::uint32_t events;
        std::uint8_t key_code; // with keyPress: the key it waits for
        avm1::ActionBlock block;
    };
    const avm1::ActionBlock& block_of(const swf::RawTag& tag, std::size_t skip, int version);
    // The handlers of a clip's onClipEvent blocks, read by the rules of SWF `version`.
    const std::vector<Handler>& handlers_of(const std::vector<std::uint8_t>& clip_actions, int version);
    void queue_everywhere(MovieClip& clip, Event event);
    void queue_construct(MovieClip& clip);

    // Queues the DoInitAction blocks among `tags` (of `movie`, SWF `version`) of sprites whose
    // initialisation has not run yet, to run on `clip`.
    void queue_init_actions(const std::weak_ptr<MovieClip>& clip, const std::vector<swf::ControlTag>& tags,
                            const swf::Movie* movie, int version);
    void dispatch(MovieClip& clip, Event event);
    // The constructor Object.registerClass gave the clip's symbol, or null.
    avm1::Object* registered_class(const MovieClip& clip);

    const swf::Movie& m_movie;
    MovieClip* m_root;
    swf::Rect m_stage_frame; // what Stage tells of the stage's size: the main timeline's movie's
    std::unique_ptr<MovieSounds> m_sounds; // outlives the script objects that play through it
    avm1::Vm m_vm;
    avm1::Object* m_clip_prototype = nullptr;
    std::unordered_map<const MovieClip*, ClipObject*> m_objects;
    avm1::Object* m_text_field_prototype = nullptr;
    // Entries whose field has left the stage are dropped when garbage is collected.
    std::unordered_map<const EditText*, TextFieldObject*> m_text_objects;
    avm1::Object* m_button_prototype = nullptr;
    std::unordered_map<const Button*, ButtonObject*> m_button_objects; // dropped as m_text_objects
    avm1::Object* m_video_prototype = nullptr;
    std::unordered_map<const Video*, VideoObject*> m_video_objects; // dropped as m_text_objects
    std::shared_ptr<NetStreamList> m_net_streams;
    std::map<const swf::RawTag*, avm1::ActionBlock> m_blocks;
    std::map<const std::vector<std::uint8_t>*, std::vector<Handler>> m_handlers;
    std::map<swf::CharacterId, std::string> m_export_names;
    std::set<std::pair<const swf::Movie*, swf::CharacterId>> m_initialized; // (source movie, sprite)
    // Clips that have had their construction, and their load event, queued.
    std::set<const MovieClip*> m_constructed;
    std::set<const MovieClip*> m_loaded;
    std::deque<Pending> m_queue;
    std::uint64_t m_popped = 0; // entries taken off m_queue so far, to count positions across pops
    // Where the initialize events and the constructions of the clips it places go.
    struct FrameStart {
        std::uint64_t initialize;
        std::uint64_t construct;
    };
    std::unordered_map<const MovieClip*, FrameStart> m_frame_starts;
    bool m_running = false;
    std::size_t m_collect_at = 0; // the heap's size that calls for the next collection
    bool m_jumping = false;       // inside jump()
    MovieLoader m_loader{*this};
    FocusManager m_focus{*this};
    PlayerSettings m_settings;
    bool m_single_precision_bounds = false;
    MovieFonts m_fonts{m_movie};
    std::unique_ptr<MouseTracker> m_mouse;
    std::unique_ptr<TextEditor> m_text_editor;
};

} // namespace mv::engine
