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

std::shared_ptr<Button> make_button(swf::CharacterId id, const swf::OpaqueDefinition& tag) {
    std::shared_ptr<const swf::ButtonDefinition> definition;
    try {
        int version = tag.tag() == swf::TagCode::define_button ? 1 : 2;
        definition = std::make_shared<swf::ButtonDefinition>(swf::read_button(tag.data, version));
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
                if constexpr (std::is_same_v<T, swf::Sprite>)
                    return std::make_shared<MovieClip>(m_context, c.timeline, id, m_nesting + 1);
                else if constexpr (std::is_same_v<T, swf::MorphShape>)
                    return std::make_shared<MorphShape>(id);
                else if constexpr (std::is_same_v<T, swf::Bitmap>)
                    return std::make_shared<Bitmap>(id);
                else if constexpr (std::is_same_v<T, swf::OpaqueDefinition>) {
                    switch (c.tag()) {
                    case swf::TagCode::define_button:
                    case swf::TagCode::define_button2:
                        return make_button(id, c);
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

void MovieClip::removed(DisplayObject& object) {
    if (MovieClip* clip = object.as_movie_clip()) clip->detach();
    object.set_parent(nullptr);
}

void MovieClip::detach() {
    for (auto& [depth, child] : m_list.objects())
        if (MovieClip* clip = child->as_movie_clip()) clip->detach();
    if (m_context.observer) m_context.observer->clip_removed(*this);
    set_parent(nullptr);
}

void MovieClip::remove_child(std::int32_t depth) {
    std::shared_ptr<DisplayObject> gone = m_list.shared_at(depth);
    if (!gone) return;
    m_list.remove(depth);
    removed(*gone);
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
    MovieClip* clip = child->as_movie_clip();
    m_list.put(depth, std::move(child));
    if (clip) clip->enter_first_frame();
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

void MovieClip::run_control_tags(std::size_t frame, DisplayList& list) {
    if (frame >= m_timeline.frames.size()) return;
    auto make = [this](swf::CharacterId id) { return create_child(id); };
    for (const swf::ControlTag& tag : m_timeline.frames[frame].tags) {
        std::visit(
            [&](const auto& t) {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, swf::PlaceObject>) {
                    std::shared_ptr<DisplayObject> before = list.shared_at(t.depth);
                    list.place(t, frame, make);
                    // A tag that gives a name, even an empty one, leaves no name to make up.
                    if (&list == &m_list && !t.name)
                        name_instance(list.shared_at(t.depth).get(), before.get());
                    if (before && list.shared_at(t.depth) != before && &list == &m_list) removed(*before);
                } else if constexpr (std::is_same_v<T, swf::RemoveObject>) {
                    if (&list == &m_list)
                        remove_child(t.depth);
                    else
                        list.remove(t.depth);
                } else if constexpr (std::is_same_v<T, swf::SetBackgroundColor>) {
                    if (m_nesting == 0 && m_context.observer) m_context.observer->background_changed(t.color);
                }
                // Labels are looked up through the timeline; raw tags wait for later parts.
            },
            tag);
    }
}

void MovieClip::instantiate_clips() {
    for (auto& [depth, obj] : m_list.objects())
        if (MovieClip* clip = obj->as_movie_clip()) clip->enter_first_frame();
}

void MovieClip::entered(std::size_t frame) {
    m_frame = frame;
    if (m_context.observer) m_context.observer->frame_entered(*this, frame);
}

void MovieClip::enter_first_frame() {
    if (m_entered || m_inert) return;
    m_entered = true;
    m_list.clear();
    run_control_tags(0, m_list);
    // The frame counts as shown before the clips it placed show their first: a parent's frame
    // actions run before its new children's.
    entered(0);
    instantiate_clips();
}

void MovieClip::step() {
    if (m_inert) return;
    if (!m_entered) {
        enter_first_frame();
        return;
    }
    // Children present before this tick: a clip put in the same place during the tick is not one of
    // them.
    std::vector<std::weak_ptr<DisplayObject>> children;
    for (auto& [depth, obj] : m_list.objects())
        if (obj->as_movie_clip()) children.push_back(obj);

    if (m_playing && frame_count() > 1) {
        if (m_frame + 1 < frame_count())
            goto_frame(m_frame + 1);
        else if (m_loops)
            goto_frame(0);
        else
            m_playing = false;
    }

    for (const auto& weak : children) {
        std::shared_ptr<DisplayObject> child = weak.lock();
        if (child && child->parent() == this) child->as_movie_clip()->step();
    }
}

void MovieClip::goto_frame(std::size_t frame) {
    if (m_inert) return;
    if (!m_entered) enter_first_frame();
    frame = std::min(frame, frame_count() - 1);
    if (frame == m_frame) return;
    if (frame > m_frame) {
        for (std::size_t f = m_frame + 1; f <= frame; ++f)
            run_control_tags(f, m_list);
    } else {
        rebuild_to(frame);
    }
    entered(frame);
    instantiate_clips();
}

void MovieClip::rebuild_to(std::size_t frame) {
    // What the list holds at `frame` when played from the start...
    DisplayList target;
    for (std::size_t f = 0; f <= frame; ++f)
        run_control_tags(f, target);
    // ...with the objects that persist through the jump carried over, so a sprite that stays keeps its
    // identity, its own frame and its state; the placement is the target frame's.
    for (auto& [depth, wanted] : target.objects()) {
        std::shared_ptr<DisplayObject> current = m_list.shared_at(depth);
        if (current && current->character == wanted->character &&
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
        if (kept != old) removed(*old);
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
