#include "player/movie_scripts.h"

#include "avm1/globals/globals.h"
#include "avm1/globals/movie_clip_class.h"
#include "avm1/globals/player_capabilities.h"
#include "avm1/globals/text_field_class.h"
#include "avm1/globals/text_format_class.h"
#include "mv/engine/button.h"
#include "mv/swf/clip_actions.h"
#include "player/button_object.h"
#include "player/clip_audio_members.h"
#include "player/clip_display_members.h"
#include "player/clip_object.h"
#include "player/clip_transform.h"
#include "player/color_class.h"
#include "player/display_object_members.h"
#include "player/key_codes.h"
#include "player/mouse_tracker.h"
#include "player/movie_clip_loader_class.h"
#include "player/movie_sounds.h"
#include "player/net_stream_class.h"
#include "player/selection_focus.h"
#include "player/sound_class.h"
#include "player/stage_object.h"
#include "player/text_editor.h"
#include "player/text_field_object.h"
#include "player/video_object.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mv::engine {

namespace {

// New cells that call for a collection at the least, however small the heap.
constexpr std::size_t collect_after_cells = 4096;

// The player's version is a variable of the main timeline.
void define_player_version(avm1::Object& root) {
    root.define("$version", avm1::Value(avm1::player_capabilities.version), avm1::dont_enum);
}

} // namespace

MovieScripts::MovieScripts(Host host, const swf::Movie& movie, MovieClip& root)
    : m_movie(movie), m_root(&root), m_stage_frame(movie.header.frame_size),
      m_sounds(std::make_unique<MovieSounds>(host)), m_vm(host),
      m_mouse(std::make_unique<MouseTracker>(*this)), m_text_editor(std::make_unique<TextEditor>(*this)) {
    m_vm.set_swf_version(movie.header.version);
    m_clip_prototype = avm1::install_movie_clip_class(m_vm);
    m_text_field_prototype = avm1::install_text_field_class(m_vm);
    avm1::install_style_sheet_class(m_vm);
    avm1::install_text_format_class(m_vm, m_fonts);
    m_button_prototype = install_button_class(m_vm);
    m_video_prototype = install_video_class(m_vm);
    m_net_streams = install_net_stream_class(m_vm);
    m_net_streams->hear_through(*m_sounds);
    install_stage_object(m_vm, m_stage_frame);
    install_color_class(m_vm);
    install_sound_class(m_vm, *this);
    install_movie_clip_loader_class(m_vm);
    install_transform_class(m_vm, *m_clip_prototype);
    install_clip_display_members(m_vm, *m_clip_prototype);
    install_clip_audio_members(m_vm, *m_clip_prototype);
    install_display_object_members(m_vm, *m_clip_prototype, true);
    install_display_object_members(m_vm, *m_button_prototype, false);
    install_selection_focus(m_vm, m_focus);
    for (const auto& [name, id] : movie.exports)
        m_export_names.emplace(id, name);
}

avm1::Object* MovieScripts::registered_class(const MovieClip& clip) {
    if (&movie_of(clip) != &m_movie) return nullptr; // the symbols of a loaded movie are its own
    auto it = m_export_names.find(clip.character);
    return it == m_export_names.end() ? nullptr : m_vm.registered_class(it->second);
}

MovieScripts::~MovieScripts() = default;

ClipObject& MovieScripts::object_of(MovieClip& clip) {
    auto [it, made] = m_objects.try_emplace(&clip, nullptr);
    if (made) {
        avm1::Object* prototype = m_clip_prototype;
        if (avm1::Object* constructor = registered_class(clip))
            if (avm1::Object* own = m_vm.get_member(constructor, "prototype").object_or_null())
                prototype = own;
        it->second = m_vm.heap().make<ClipObject>(prototype, *this, clip.shared_from_this());
        if (&clip == m_root) define_player_version(*it->second);
    }
    return *it->second;
}

TextFieldObject& MovieScripts::object_of(EditText& field) {
    auto [it, made] = m_text_objects.try_emplace(&field, nullptr);
    if (made || !it->second->field())
        it->second =
            m_vm.heap().make<TextFieldObject>(m_text_field_prototype, *this, field.shared_from_this());
    return *it->second;
}

const swf::Movie& MovieScripts::movie_of(const MovieClip& clip) const {
    return clip.source_movie ? *clip.source_movie : m_movie;
}

ButtonObject& MovieScripts::object_of(Button& button) {
    auto [it, made] = m_button_objects.try_emplace(&button, nullptr);
    if (made || !it->second->button())
        it->second = m_vm.heap().make<ButtonObject>(m_button_prototype, *this, button.shared_from_this());
    return *it->second;
}

VideoObject& MovieScripts::object_of(Video& video) {
    auto [it, made] = m_video_objects.try_emplace(&video, nullptr);
    if (made || !it->second->video())
        it->second = m_vm.heap().make<VideoObject>(m_video_prototype, *this, video.shared_from_this());
    return *it->second;
}

int MovieScripts::version_of(const MovieClip& clip) const {
    return movie_of(clip).header.version;
}

void MovieScripts::replace_root(MovieClip& old, MovieClip& root) {
    m_root = &root;
    adopt(old, root);
    // The main timeline's object keeps standing for it, with the variable every main timeline has.
    if (auto it = m_objects.find(&root); it != m_objects.end()) define_player_version(*it->second);
    m_stage_frame = movie_of(root).header.frame_size;
}

bool MovieScripts::on_stage(const MovieClip& clip) const {
    return clip.parent() || m_loader.level_of(clip);
}

void MovieScripts::adopt(MovieClip& old, MovieClip& fresh) {
    if (&fresh != m_root) {
        m_constructed.insert(&fresh);
        m_loaded.insert(&fresh);
        m_queue.push_back({fresh.weak_from_this(), {}, Event::load, nullptr});
    }
    auto it = m_objects.find(&old);
    if (it == m_objects.end()) return;
    ClipObject* object = it->second;
    m_objects.erase(it);
    object->take_clip(fresh.shared_from_this(), m_clip_prototype);
    m_objects[&fresh] = object;
}

const avm1::ActionBlock& MovieScripts::block_of(const swf::RawTag& tag, std::size_t skip, int version) {
    auto it = m_blocks.find(&tag);
    if (it == m_blocks.end()) {
        std::span<const std::uint8_t> body(tag.data);
        body = body.subspan(std::min(skip, body.size()));
        it = m_blocks.emplace(&tag, avm1::ActionBlock::copy_of(body, version)).first;
    }
    return it->second;
}

std::vector<avm1::ActionBlock> MovieScripts::frame_actions(const MovieClip& clip, std::size_t frame) {
    const swf::Timeline& timeline = clip.timeline();
    std::vector<avm1::ActionBlock> blocks;
    if (frame >= timeline.frames.size()) return blocks;
    for (const swf::ControlTag& tag : timeline.frames[frame].tags)
        if (const auto* raw = std::get_if<swf::RawTag>(&tag); raw && raw->tag() == swf::TagCode::do_action)
            blocks.push_back(block_of(*raw, 0, version_of(clip)));
    return blocks;
}

void MovieScripts::frame_starting(MovieClip& clip, std::size_t frame) {
    const swf::Timeline& timeline = clip.timeline();
    // A placed clip is constructed (its registered class, onClipEvent(construct)) before the actions
    // its parent's frame queued, after the initialize handlers of the clips placed with it. One
    // placed in a frame a jump passes over and removed again is never constructed.
    if (&clip != m_root && m_constructed.insert(&clip).second) queue_construct(clip);
    if (frame >= timeline.frames.size()) return;
    // A sprite's initialisation actions run once, before the actions of the frame that holds them.
    queue_init_actions(clip.weak_from_this(), timeline.frames[frame].tags, clip.source_movie,
                       version_of(clip));
    std::uint64_t end = m_popped + m_queue.size();
    m_frame_starts[&clip] = {end, end};
}

void MovieScripts::frame_action(MovieClip& clip, const swf::RawTag& tag) {
    m_queue.push_back({clip.weak_from_this(), block_of(tag, 0, version_of(clip)), Event::load, nullptr});
}

void MovieScripts::frame_entered(MovieClip& clip, std::size_t) {
    // A placed clip hears load after its first frame's actions and those of the clips it placed.
    if (&clip != m_root && m_loaded.insert(&clip).second)
        m_queue.push_back({clip.weak_from_this(), {}, Event::load, nullptr});
}

void MovieScripts::queue_init_actions(const std::weak_ptr<MovieClip>& clip,
                                      const std::vector<swf::ControlTag>& tags, const swf::Movie* movie,
                                      int version) {
    for (const swf::ControlTag& tag : tags) {
        const auto* raw = std::get_if<swf::RawTag>(&tag);
        if (!raw || raw->tag() != swf::TagCode::do_init_action || raw->data.size() < 2) continue;
        auto sprite = swf::CharacterId(raw->data[0] | raw->data[1] << 8);
        if (m_initialized.insert({movie, sprite}).second)
            m_queue.push_back({clip, block_of(*raw, 2, version), Event::load, nullptr});
    }
}

void MovieScripts::queue_library_init_actions(MovieClip& clip, const swf::Movie& library) {
    for (const swf::Frame& frame : library.timeline.frames)
        queue_init_actions(clip.weak_from_this(), frame.tags, &library, library.header.version);
}

void MovieScripts::queue_construct(MovieClip& clip) {
    Pending initialize{clip.weak_from_this(), {}, Event::initialize, nullptr};
    Pending construct{clip.weak_from_this(), {}, Event::construct, nullptr};
    // Ahead of the parent's frame actions while they still wait: first the initialize events of the
    // clips the frame placed, then their constructions, each in the order of placement. A clip
    // placed once those actions have begun is initialised and constructed after what is queued.
    auto start = clip.parent() ? m_frame_starts.find(clip.parent()) : m_frame_starts.end();
    if (start == m_frame_starts.end() || start->second.initialize < m_popped ||
        start->second.construct > m_popped + m_queue.size()) {
        m_queue.push_back(std::move(initialize));
        m_queue.push_back(std::move(construct));
        return;
    }
    FrameStart& at = start->second;
    m_queue.insert(m_queue.begin() + std::ptrdiff_t(at.initialize++ - m_popped), std::move(initialize));
    ++at.construct;
    m_queue.insert(m_queue.begin() + std::ptrdiff_t(at.construct++ - m_popped), std::move(construct));
}

void MovieScripts::queue_input_event(Event event) {
    queue_everywhere(*m_root, event);
    for (const std::shared_ptr<MovieClip>& level : m_loader.levels())
        queue_everywhere(*level, event);
}

void MovieScripts::queue_everywhere(MovieClip& clip, Event event) {
    m_queue.push_back({clip.shared_from_this(), {}, event, nullptr});
    for (auto& [depth, child] : clip.display_list().objects())
        if (MovieClip* nested = child->as_movie_clip()) queue_everywhere(*nested, event);
}

void MovieScripts::queue_event(MovieClip& clip, Event event) {
    m_queue.push_back({clip.shared_from_this(), {}, event, nullptr});
}

void MovieScripts::button_event(Button& button, Event event) {
    struct Transition {
        Event event;
        std::uint16_t bits;
        Button::State state;
        const char* method;
    };
    // Dragging over and out also covers the menu forms, where the press began elsewhere.
    static constexpr Transition transitions[] = {
        {Event::roll_over, swf::idle_to_over_up, Button::State::over, "onRollOver"},
        {Event::roll_out, swf::over_up_to_idle, Button::State::up, "onRollOut"},
        {Event::press, swf::over_up_to_over_down, Button::State::down, "onPress"},
        {Event::release, swf::over_down_to_over_up, Button::State::over, "onRelease"},
        {Event::release_outside, swf::out_down_to_idle, Button::State::up, "onReleaseOutside"},
        {Event::drag_over, swf::out_down_to_over_down | swf::idle_to_over_down, Button::State::down,
         "onDragOver"},
        {Event::drag_out, swf::over_down_to_out_down | swf::over_down_to_idle, Button::State::up,
         "onDragOut"},
    };
    for (const Transition& t : transitions) {
        if (t.event != event) continue;
        button.set_state(t.state);
        std::shared_ptr<Button> keep = button.shared_from_this();
        MovieClip* parent = button.parent();
        if (parent)
            m_sounds->button_transition(button.source_movie ? *button.source_movie : movie_of(*parent),
                                        button.character, t.bits, parent);
        if (const swf::ButtonDefinition* definition = button.definition(); definition && parent)
            for (const swf::ButtonAction& action : definition->actions)
                if ((action.transitions & t.bits) && button.parent())
                    m_vm.run(avm1::ActionBlock::copy_of(action.actions, version_of(*parent)),
                             object_of(*parent));
        if (button.parent()) m_vm.call_method(object_of(button), t.method, {});
    }
}

bool MovieScripts::button_key_press(int code) {
    std::vector<std::shared_ptr<Button>> waiting;
    auto visit = [&](auto& self, MovieClip& clip) -> void {
        for (auto& [depth, child] : clip.display_list().objects()) {
            if (MovieClip* nested = child->as_movie_clip()) self(self, *nested);
            if (child->kind() != DisplayKind::button) continue;
            auto& button = static_cast<Button&>(*child);
            if (const swf::ButtonDefinition* definition = button.definition())
                for (const swf::ButtonAction& action : definition->actions)
                    if (action.key_code == code) waiting.push_back(button.shared_from_this());
        }
    };
    visit(visit, *m_root);
    for (const std::shared_ptr<MovieClip>& level : m_loader.levels())
        visit(visit, *level);
    for (const std::shared_ptr<Button>& button : waiting) {
        MovieClip* parent = button->parent();
        if (!parent) continue;
        for (const swf::ButtonAction& action : button->definition()->actions)
            if (action.key_code == code && button->parent())
                m_vm.run(avm1::ActionBlock::copy_of(action.actions, version_of(*parent)), object_of(*parent));
    }
    return !waiting.empty();
}

bool MovieScripts::has_button_handlers(MovieClip& clip) {
    constexpr std::uint32_t button_events = swf::clip_event_press | swf::clip_event_release |
                                            swf::clip_event_release_outside | swf::clip_event_roll_over |
                                            swf::clip_event_roll_out | swf::clip_event_drag_over |
                                            swf::clip_event_drag_out;
    if (clip.clip_actions)
        for (const Handler& handler : handlers_of(*clip.clip_actions, version_of(clip)))
            if (handler.events & button_events) return true;
    avm1::Value object(static_cast<avm1::Object*>(&object_of(clip)));
    for (const char* method :
         {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        if (!m_vm.get_member(object, method).is_undefined()) return true;
    return false;
}

const std::vector<MovieScripts::Handler>&
MovieScripts::handlers_of(const std::vector<std::uint8_t>& clip_actions, int version) {
    auto it = m_handlers.find(&clip_actions);
    if (it == m_handlers.end()) {
        // The player answers only the events the union of the tag's flags names, whatever the
        // records say.
        std::uint32_t all_events = 0;
        std::size_t flags_size = version >= 6 ? 4 : 2;
        for (std::size_t i = 0; i < flags_size && 2 + i < clip_actions.size(); ++i)
            all_events |= std::uint32_t(clip_actions[2 + i]) << (8 * i);
        std::vector<Handler> handlers;
        for (swf::ClipAction& action : swf::read_clip_actions(clip_actions, version))
            handlers.push_back({action.events & all_events, action.key_code,
                                avm1::ActionBlock::copy_of(action.actions, version)});
        it = m_handlers.emplace(&clip_actions, std::move(handlers)).first;
    }
    return it->second;
}

void MovieScripts::dispatch(MovieClip& clip, Event event) {
    static constexpr std::uint32_t bits[] = {
        swf::clip_event_load,      swf::clip_event_enter_frame, swf::clip_event_unload,
        swf::clip_event_construct, swf::clip_event_mouse_move,  swf::clip_event_mouse_down,
        swf::clip_event_mouse_up,  swf::clip_event_key_down,    swf::clip_event_key_up,
        swf::clip_event_press,     swf::clip_event_release,     swf::clip_event_release_outside,
        swf::clip_event_roll_over, swf::clip_event_roll_out,    swf::clip_event_drag_over,
        swf::clip_event_drag_out,  swf::clip_event_initialize,
    };
    // Clips hear the pointer as methods too; keys reach methods only through listeners.
    static constexpr std::string_view methods[] = {
        "onLoad",
        "onEnterFrame",
        "onUnload",
        "",
        "onMouseMove",
        "onMouseDown",
        "onMouseUp",
        "",
        "",
        "onPress",
        "onRelease",
        "onReleaseOutside",
        "onRollOver",
        "onRollOut",
        "onDragOver",
        "onDragOut",
        "",
    };
    static_assert(std::size(bits) == std::size(methods));
    auto index = std::size_t(event);
    ClipObject& object = object_of(clip);
    object.set_unloading(event == Event::unload);
    // keyPress handlers wait for one key, named by its key-press code.
    int pressed =
        event == Event::key_down ? key_press_code(m_vm.input().last_key_code, m_vm.input().last_ascii) : 0;
    if (clip.clip_actions)
        for (const Handler& handler : handlers_of(*clip.clip_actions, version_of(clip)))
            if ((handler.events & bits[index]) ||
                (pressed && (handler.events & swf::clip_event_key_press) && handler.key_code == pressed))
                m_vm.run(handler.block, object);
    if (event == Event::construct) {
        if (avm1::Object* constructor = registered_class(clip))
            m_vm.call(constructor, avm1::Value(static_cast<avm1::Object*>(&object)), {});
        return;
    }
    if (!methods[index].empty()) m_vm.call_method(object, methods[index], {});
    object.set_unloading(false);
}

bool MovieScripts::waits_for_unload(MovieClip& clip) {
    if (clip.clip_actions)
        for (const Handler& handler : handlers_of(*clip.clip_actions, version_of(clip)))
            if (handler.events & swf::clip_event_unload) return true;
    if (auto it = m_objects.find(&clip); it != m_objects.end())
        if (!m_vm.get_member(avm1::Value(static_cast<avm1::Object*>(it->second)), "onUnload").is_undefined())
            return true;
    for (auto& [depth, child] : clip.display_list().objects())
        if (MovieClip* inner = child->as_movie_clip(); inner && waits_for_unload(*inner)) return true;
    return false;
}

void MovieScripts::clip_removed(MovieClip& clip) {
    // The clip stays until its unload handlers have run; its object lives on while scripts hold it,
    // but no longer keeps itself alive.
    std::shared_ptr<MovieClip> keep = clip.shared_from_this();
    if (auto it = m_objects.find(&clip); it != m_objects.end()) it->second->leaving_stage();
    m_focus.clip_removed(clip);
    m_queue.push_back({keep, {}, Event::unload, keep});
    m_constructed.erase(&clip);
    m_loaded.erase(&clip);
    m_frame_starts.erase(&clip);
}

void MovieScripts::run_pending() {
    if (m_running) return; // the outer run drains what this one would
    m_running = true;
    m_focus.deliver_loss();
    // The blocks of one run share what they leave on the stack and their constant pool.
    m_vm.carry_between_blocks(true);
    while (!m_queue.empty()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_popped;
        std::shared_ptr<MovieClip> clip = next.clip.lock();
        if (!clip) continue;
        // A clip waiting for its unload handlers hears nothing else.
        bool on_stage = this->on_stage(*clip) && !clip->unloaded();
        if (next.block) {
            if (on_stage) m_vm.run(*next.block, object_of(*clip));
        } else if (on_stage || next.event == Event::unload) {
            dispatch(*clip, next.event);
        }
        // A clip waiting in its parent's list keeps its object until it leaves the list.
        if (next.event == Event::unload && !next.block && !clip->parent()) m_objects.erase(clip.get());
        m_focus.deliver_loss();
    }
    m_vm.carry_between_blocks(false);
    m_running = false;
    // A collection walks every live cell, the built-in classes' included, so it waits until the
    // scripts have made a fair share of new cells since the last one.
    if (m_vm.heap().size() < m_collect_at) return;
    std::vector<avm1::Object*> live;
    live.reserve(m_objects.size());
    for (auto& [clip, object] : m_objects)
        live.push_back(object);
    std::erase_if(m_text_objects, [](const auto& entry) { return !entry.second->field(); });
    for (auto& [field, object] : m_text_objects)
        live.push_back(object);
    std::erase_if(m_button_objects, [](const auto& entry) { return !entry.second->button(); });
    for (auto& [button, object] : m_button_objects)
        live.push_back(object);
    std::erase_if(m_video_objects, [](const auto& entry) { return !entry.second->video(); });
    for (auto& [video, object] : m_video_objects)
        live.push_back(object);
    m_net_streams->add_roots(live);
    m_vm.collect_garbage(live);
    m_collect_at = m_vm.heap().size() + std::max(m_vm.heap().size() / 4, collect_after_cells);
}

void MovieScripts::jump(MovieClip& clip, std::size_t frame) {
    if (m_jumping) return clip.goto_frame(frame);
    m_jumping = true;
    std::size_t before = m_queue.size();
    clip.goto_frame(frame);
    m_jumping = false;
    // The constructions the jump queued go to the front, in their order; the rest stays behind.
    auto is_construction = [](const Pending& p) {
        return !p.block && (p.event == Event::initialize || p.event == Event::construct);
    };
    auto first_new = m_queue.begin() + std::ptrdiff_t(before);
    auto constructions_end = std::stable_partition(first_new, m_queue.end(), is_construction);
    auto moved = std::size_t(constructions_end - first_new);
    if (moved == 0 || before == 0) return;
    std::rotate(m_queue.begin(), first_new, constructions_end);
    // The frame starts the jump recorded are over (its frames were entered in it); the others move
    // with their entries, and those already run are dropped.
    std::uint64_t boundary = m_popped + before;
    for (auto it = m_frame_starts.begin(); it != m_frame_starts.end();) {
        if (it->second.initialize < m_popped || it->second.construct >= boundary) {
            it = m_frame_starts.erase(it);
            continue;
        }
        it->second.initialize += moved;
        it->second.construct += moved;
        ++it;
    }
}

void MovieScripts::run_timers() {
    m_vm.run_due_timers();
    run_pending();
}

void MovieScripts::deliver_loads() {
    m_loader.deliver();
    m_vm.deliver_loads();
    m_net_streams->advance(m_vm);
    run_pending();
}

} // namespace mv::engine
