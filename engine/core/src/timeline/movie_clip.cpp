#include "mv/engine/movie_clip.h"
#include "display/edit_text_factory.h"
#include "media/video_stream_definition.h"
#include "mv/engine/bitmap.h"
#include "mv/engine/button.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/graphic.h"
#include "mv/engine/morph_shape.h"
#include "mv/engine/static_text.h"
#include "mv/engine/video.h"
#include "mv/swf/reader.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace mv::engine {

namespace {

// A button as its definition in `movie` describes it; a DefineButton's records take the colour its
// DefineButtonCxform gives them.
std::shared_ptr<Button> make_button(swf::CharacterId id, const swf::OpaqueDefinition& tag,
                                    const swf::Movie& movie) {
    std::shared_ptr<const swf::ButtonDefinition> definition;
    try {
        int version = tag.tag() == swf::TagCode::define_button ? 1 : 2;
        auto read = std::make_shared<swf::ButtonDefinition>(swf::read_button(tag.data, version));
        if (auto cx = movie.button_color_transforms.find(read->id);
            version == 1 && cx != movie.button_color_transforms.end())
            for (swf::ButtonRecord& record : read->records)
                record.color_transform = cx->second;
        definition = std::move(read);
    } catch (const swf::SwfError&) {
        // Too short to name itself: the button shows nothing.
    }
    return std::make_shared<Button>(id, std::move(definition));
}

} // namespace

MovieClip::MovieClip(PlaybackContext& context, const swf::Timeline& timeline, swf::CharacterId id,
                     int nesting)
    : DisplayObject(DisplayKind::movie_clip, id), m_context(context), m_timeline(timeline),
      m_nesting(nesting), m_serial(context.next_serial++) {
    // Inert clips never place children, so they need no counting to stay bounded.
    m_inert = nesting >= PlaybackContext::max_nesting || m_context.live_clips >= PlaybackContext::max_clips;
    if (!m_inert) ++m_context.live_clips;
}

MovieClip::~MovieClip() {
    m_list.clear(); // children first, so the count of live clips stays right
    if (!m_inert) --m_context.live_clips;
}

void MovieClip::set_script_mask(const std::shared_ptr<DisplayObject>& mask) {
    if (DisplayObject* old = script_mask()) old->m_script_masked.reset();
    m_script_mask.reset();
    if (!mask || mask.get() == this) return;
    if (MovieClip* other = mask->script_masked()) other->m_script_mask.reset();
    mask->m_script_masked = weak_from_this();
    m_script_mask = mask;
}

std::size_t MovieClip::frame_count() const {
    return std::max<std::size_t>(1, m_timeline.frames.size());
}

std::optional<std::size_t> MovieClip::frame_of_label(const std::string& label) const {
    return m_timeline.frame_of_label(label);
}

std::shared_ptr<DisplayObject> MovieClip::create_child(swf::CharacterId id, const swf::Movie* from) {
    std::shared_ptr<DisplayObject> child;
    // A clip's children come from the dictionary of the movie that defined it; the ids that movie
    // imported lead to the movie they came from.
    const swf::Movie* movie = from ? from : source_movie ? source_movie : m_context.movie;
    swf::CharacterId defined_id = id;
    if (!from) {
        if (auto imported = m_context.imports.find({movie, id}); imported != m_context.imports.end()) {
            movie = imported->second.movie;
            defined_id = imported->second.id;
        }
    }
    const swf::Character* character = nullptr;
    if (movie) {
        auto it = movie->dictionary.find(defined_id);
        if (it != movie->dictionary.end()) character = &it->second;
    }
    if (character) {
        child = std::visit(
            [&](const auto& c) -> std::shared_ptr<DisplayObject> {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, swf::Sprite>) {
                    auto clip = std::make_shared<MovieClip>(m_context, c.timeline, id, m_nesting + 1);
                    if (auto grid = movie->scaling_grids.find(defined_id); grid != movie->scaling_grids.end())
                        clip->scale9_grid = grid->second;
                    return clip;
                } else if constexpr (std::is_same_v<T, swf::MorphShape>)
                    return std::make_shared<MorphShape>(id);
                else if constexpr (std::is_same_v<T, swf::Bitmap>)
                    return std::make_shared<Bitmap>(id);
                else if constexpr (std::is_same_v<T, swf::OpaqueDefinition>) {
                    switch (c.tag()) {
                    case swf::TagCode::define_button:
                    case swf::TagCode::define_button2:
                        return make_button(id, c, *movie);
                    case swf::TagCode::define_text:
                    case swf::TagCode::define_text2:
                        return std::make_shared<StaticText>(id);
                    case swf::TagCode::define_edit_text:
                        return make_edit_text(c, *movie);
                    case swf::TagCode::define_video_stream: {
                        // Scripts read and change what the definition asks for.
                        auto video = std::make_shared<Video>(id);
                        if (auto stream = media::read_video_stream_definition(c.data)) {
                            video->smoothing = stream->smoothing;
                            video->deblocking = stream->deblocking;
                        }
                        return video;
                    }
                    default:
                        return std::make_shared<Graphic>(id);
                    }
                } else
                    return std::make_shared<Graphic>(id);
            },
            *character);
    } else {
        child = std::make_shared<Graphic>(id);
    }
    child->character = defined_id;
    child->source_movie = movie;
    child->set_parent(this);
    return child;
}

void MovieClip::start(DisplayObject& placed) {
    if (MovieClip* clip = placed.as_movie_clip())
        clip->enter_first_frame();
    else if (placed.kind() == DisplayKind::button)
        static_cast<Button&>(placed).update_state_clips();
}

void MovieClip::removed(DisplayObject& object, bool may_wait) {
    if (object.kind() == DisplayKind::button) static_cast<Button&>(object).drop_state_clips();
    MovieClip* clip = object.as_movie_clip();
    if (clip && may_wait && m_context.observer && m_context.observer->waits_for_unload(*clip)) {
        // At -1 - depth, which scripts read as -32769 minus the depth they knew.
        std::int32_t waiting_depth = -1 - object.depth;
        if (!m_list.at(waiting_depth)) {
            m_list.put(waiting_depth, clip->shared_from_this());
            clip->announce_removal();
            m_context.leaving.push_back(clip->weak_from_this());
            return;
        }
    }
    if (clip) clip->detach();
    object.set_parent(nullptr);
}

void MovieClip::announce_removal() {
    for (auto& [depth, child] : m_list.objects())
        if (MovieClip* clip = child->as_movie_clip())
            clip->announce_removal();
        else if (child->kind() == DisplayKind::button)
            static_cast<Button&>(*child).drop_state_clips();
    m_unloaded = true;
    if (m_context.observer) m_context.observer->clip_removed(*this);
}

void MovieClip::forget_parents() {
    for (auto& [depth, child] : m_list.objects())
        if (MovieClip* clip = child->as_movie_clip()) clip->forget_parents();
    set_parent(nullptr);
}

void MovieClip::detach() {
    announce_removal();
    forget_parents();
}

void MovieClip::finish_leaving(PlaybackContext& context) {
    std::vector<std::weak_ptr<MovieClip>> leaving = std::move(context.leaving);
    context.leaving.clear();
    for (const std::weak_ptr<MovieClip>& weak : leaving) {
        std::shared_ptr<MovieClip> clip = weak.lock();
        if (!clip) continue;
        if (MovieClip* parent = clip->parent(); parent && parent->m_list.at(clip->depth) == clip.get())
            parent->m_list.remove(clip->depth);
        clip->forget_parents();
        auto gone = [&](auto& self, MovieClip& c) -> void {
            for (auto& [depth, child] : c.m_list.objects())
                if (MovieClip* inner = child->as_movie_clip()) self(self, *inner);
            if (context.observer) context.observer->clip_gone(c);
        };
        gone(gone, *clip);
    }
}

void MovieClip::remove_child(std::int32_t depth) {
    std::shared_ptr<DisplayObject> gone = m_list.shared_at(depth);
    if (!gone) return;
    m_list.remove(depth);
    removed(*gone, true);
}

std::shared_ptr<MovieClip> MovieClip::create_empty_clip() {
    static const swf::Timeline empty;
    auto clip = std::make_shared<MovieClip>(m_context, empty, 0, m_nesting + 1);
    clip->set_parent(this);
    return clip;
}

void MovieClip::add_child(std::shared_ptr<DisplayObject> child, std::int32_t depth) {
    remove_child(depth);
    child->set_parent(this);
    child->place_frame = m_frame;
    DisplayObject& placed = *child;
    m_list.put(depth, std::move(child));
    start(placed);
}

void MovieClip::swap_children(std::int32_t a, std::int32_t b) {
    std::shared_ptr<DisplayObject> first = m_list.shared_at(a), second = m_list.shared_at(b);
    m_list.remove(a);
    m_list.remove(b);
    if (first) m_list.put(b, std::move(first));
    if (second) m_list.put(a, std::move(second));
}

void MovieClip::name_instance(DisplayObject* placed, const DisplayObject* before) {
    if (!placed || placed == before || !placed->name.empty()) return;
    if (placed->kind() != DisplayKind::movie_clip && placed->kind() != DisplayKind::edit_text) return;
    placed->name = "instance" + std::to_string(m_context.next_instance_name++);
}

void MovieClip::run_control_tags(std::size_t frame, DisplayList& list, bool shown) {
    if (frame >= m_timeline.frames.size()) return;
    auto make = [this](swf::CharacterId id) { return create_child(id); };
    const bool own = &list == &m_list;
    for (const swf::ControlTag& tag : m_timeline.frames[frame].tags) {
        std::visit(
            [&](const auto& t) {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, swf::PlaceObject>) {
                    std::shared_ptr<DisplayObject> before = list.shared_at(t.depth);
                    list.place(t, frame, make);
                    if (!own) return;
                    std::shared_ptr<DisplayObject> placed = list.shared_at(t.depth);
                    // A tag that gives a name, even an empty one, leaves no name to make up.
                    if (!t.name) name_instance(placed.get(), before.get());
                    if (before && placed != before) removed(*before, true);
                    // A sprite shows its first frame as it is placed, and so do a button's.
                    if (placed && placed != before) start(*placed);
                } else if constexpr (std::is_same_v<T, swf::RemoveObject>) {
                    if (own)
                        remove_child(t.depth);
                    else
                        list.remove(t.depth);
                } else if constexpr (std::is_same_v<T, swf::SetBackgroundColor>) {
                    if (m_nesting == 0 && m_context.observer) m_context.observer->background_changed(t.color);
                } else if constexpr (std::is_same_v<T, swf::RawTag>) {
                    if (shown && own && t.tag() == swf::TagCode::do_action && m_context.observer)
                        m_context.observer->frame_action(*this, t);
                }
                // Labels are looked up through the timeline; other raw tags wait for later parts.
            },
            tag);
    }
}

void MovieClip::instantiate_clips() {
    // Scripts a first frame runs at once may change the list.
    std::vector<std::shared_ptr<DisplayObject>> placed;
    for (auto& [depth, obj] : m_list.objects())
        if (obj->as_movie_clip() || obj->kind() == DisplayKind::button) placed.push_back(obj);
    for (const std::shared_ptr<DisplayObject>& obj : placed)
        if (obj->parent() == this) start(*obj);
}

void MovieClip::entered(std::size_t frame) {
    m_frame = frame;
    if (m_context.observer) m_context.observer->frame_entered(*this, frame);
}

void MovieClip::enter_first_frame() {
    if (m_entered || m_inert) return;
    m_entered = true;
    m_list.clear();
    if (m_context.observer) m_context.observer->frame_starting(*this, 0);
    run_control_tags(0, m_list, true);
    entered(0);
    instantiate_clips();
}

void MovieClip::step() {
    MovieClip* self = this;
    step_all({&self, 1});
}

void MovieClip::step_all(std::span<MovieClip* const> roots) {
    if (!roots.empty()) finish_leaving(roots.front()->m_context);
    // The clips on the stage before the tick, the last made first: a clip made during the tick is
    // not one of them. The list holds them while turns before theirs remove them.
    std::vector<MovieClip*> clips;
    std::vector<std::shared_ptr<MovieClip>> held;
    auto collect = [&](auto& self, MovieClip& clip) -> void {
        clips.push_back(&clip);
        for (auto& [depth, obj] : clip.m_list.objects())
            if (MovieClip* child = obj->as_movie_clip()) {
                held.push_back(child->shared_from_this());
                self(self, *child);
            } else if (obj->kind() == DisplayKind::button) {
                for (const Button::StateClip& state : static_cast<const Button&>(*obj).state_clips()) {
                    held.push_back(state.clip);
                    self(self, *state.clip);
                }
            }
    };
    for (MovieClip* root : roots)
        collect(collect, *root);
    std::stable_sort(clips.begin(), clips.end(), [](auto* a, auto* b) { return a->serial() > b->serial(); });
    for (MovieClip* clip : clips) {
        // One that a turn before it took off the stage has no turn.
        bool is_root = std::find(roots.begin(), roots.end(), clip) != roots.end();
        if (is_root || (clip->parent() && !clip->m_unloaded)) clip->take_turn();
    }
}

void MovieClip::take_turn() {
    if (m_inert) return;
    if (!m_entered) {
        enter_first_frame();
        return;
    }
    if (m_context.observer) m_context.observer->clip_ticking(*this);
    if (m_playing && frame_count() > 1) {
        if (m_frame + 1 < frame_count())
            goto_frame(m_frame + 1);
        else if (m_loops && loops_back())
            goto_frame(0);
        else
            m_playing = false;
    }
}

bool MovieClip::loops_back() const {
    // Tags after the last ShowFrame play once, as a frame of their own; a timeline whose data ends
    // without an End tag waits at its last frame for more, as one still loading does.
    std::size_t shown = m_timeline.frames.size() - (m_timeline.last_frame_open ? 1 : 0);
    return m_timeline.ended && shown > 1;
}

void MovieClip::goto_frame(std::size_t frame) {
    if (m_inert) return;
    if (!m_entered) enter_first_frame();
    frame = std::min(frame, frame_count() - 1);
    if (frame == m_frame) return;
    if (m_context.observer) m_context.observer->frame_starting(*this, frame);
    if (frame > m_frame) {
        for (std::size_t f = m_frame + 1; f <= frame; ++f)
            run_control_tags(f, m_list, f == frame);
    } else {
        rebuild_to(frame);
        // The list is the target frame's before its actions queue; the clips it brings in show
        // their first frames after them.
        if (m_context.observer && frame < m_timeline.frames.size())
            for (const swf::ControlTag& tag : m_timeline.frames[frame].tags)
                if (const auto* raw = std::get_if<swf::RawTag>(&tag);
                    raw && raw->tag() == swf::TagCode::do_action)
                    m_context.observer->frame_action(*this, *raw);
    }
    entered(frame);
    instantiate_clips();
}

void MovieClip::rebuild_to(std::size_t frame) {
    // What the list holds at `frame` when played from the start...
    DisplayList target;
    for (std::size_t f = 0; f <= frame; ++f)
        run_control_tags(f, target, false);
    // ...with the objects that persist through the jump carried over, so a sprite that stays keeps its
    // identity, its own frame and its state; the placement is the target frame's.
    for (auto& [depth, wanted] : target.objects()) {
        std::shared_ptr<DisplayObject> current = m_list.shared_at(depth);
        if (current && !current->placed_by_script && current->character == wanted->character &&
            current->place_frame == wanted->place_frame) {
            std::string name = current->name; // an instance name given to an unnamed one stays
            current->take_placement(*wanted);
            if (current->name.empty()) current->name = std::move(name);
            wanted = std::move(current);
        }
    }
    for (auto& [depth, old] : m_list.objects()) {
        // What scripts placed stays where it is; the timeline does not own it.
        if (depth >= script_depth_base && !target.at(depth)) {
            target.put(depth, old);
            continue;
        }
        std::shared_ptr<DisplayObject> kept = target.shared_at(depth);
        if (kept != old) removed(*old, false);
    }
    std::vector<const DisplayObject*> before;
    for (auto& [depth, old] : m_list.objects())
        before.push_back(old.get());
    m_list = std::move(target);
    for (auto& [depth, obj] : m_list.objects())
        if (std::find(before.begin(), before.end(), obj.get()) == before.end())
            name_instance(obj.get(), nullptr);
}

} // namespace mv::engine
