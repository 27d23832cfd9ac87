#include "mv/engine/clip.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace mv::engine {

Clip::Clip(PlaybackContext& context, const swf::Timeline& timeline, int nesting)
    : m_context(context), m_timeline(timeline), m_nesting(nesting), m_serial(context.next_serial++) {
    ++m_context.live_clips;
}

Clip::~Clip() {
    m_list.clear(); // children first, so the count of live clips stays right
    --m_context.live_clips;
}

std::size_t Clip::frame_count() const {
    return std::max<std::size_t>(1, m_timeline.frames.size());
}

std::optional<std::size_t> Clip::frame_of_label(const std::string& label) const {
    return m_timeline.frame_of_label(label);
}

void Clip::run_control_tags(std::size_t frame, DisplayList& list) {
    if (frame >= m_timeline.frames.size()) return;
    for (const swf::ControlTag& tag : m_timeline.frames[frame].tags) {
        std::visit(
            [&](const auto& t) {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, swf::PlaceObject>) {
                    list.place(t, frame);
                } else if constexpr (std::is_same_v<T, swf::RemoveObject>) {
                    list.remove(t.depth);
                } else if constexpr (std::is_same_v<T, swf::SetBackgroundColor>) {
                    if (m_nesting == 0 && m_context.observer) m_context.observer->background_changed(t.color);
                }
                // Labels are looked up through the timeline; raw tags wait for later parts.
            },
            tag);
    }
}

void Clip::instantiate_clips() {
    if (!m_context.movie) return;
    for (auto& [depth, obj] : m_list.objects()) {
        if (obj.clip) continue;
        const swf::Sprite* sprite = m_context.movie->find<swf::Sprite>(obj.character);
        if (!sprite) continue;
        if (m_nesting + 1 >= PlaybackContext::max_nesting ||
            m_context.live_clips >= PlaybackContext::max_clips)
            continue; // drawn as nothing: a runaway movie stays bounded
        obj.clip = std::make_unique<Clip>(m_context, sprite->timeline, m_nesting + 1);
        obj.clip->enter_first_frame();
    }
}

void Clip::entered(std::size_t frame) {
    m_frame = frame;
    if (m_context.observer) m_context.observer->frame_entered(*this, frame);
}

void Clip::enter_first_frame() {
    if (m_entered) return;
    m_entered = true;
    m_list.clear();
    run_control_tags(0, m_list);
    instantiate_clips();
    entered(0);
}

void Clip::step() {
    if (!m_entered) {
        enter_first_frame();
        return;
    }
    // Children present before this tick, identified by serial so a clip created in the same place
    // during the tick is not mistaken for one of them.
    std::vector<std::pair<std::uint16_t, std::uint64_t>> children;
    for (auto& [depth, obj] : m_list.objects())
        if (obj.clip) children.emplace_back(depth, obj.clip->serial());

    if (m_playing && frame_count() > 1) {
        if (m_frame + 1 < frame_count())
            goto_frame(m_frame + 1);
        else if (m_loops)
            goto_frame(0);
        else
            m_playing = false;
    }

    for (auto [depth, serial] : children) {
        DisplayObject* obj = m_list.at(depth);
        if (obj && obj->clip && obj->clip->serial() == serial) obj->clip->step();
    }
}

void Clip::goto_frame(std::size_t frame) {
    if (!m_entered) enter_first_frame();
    frame = std::min(frame, frame_count() - 1);
    if (frame == m_frame) return;
    if (frame > m_frame) {
        for (std::size_t f = m_frame + 1; f <= frame; ++f)
            run_control_tags(f, m_list);
        instantiate_clips();
    } else {
        rebuild_to(frame);
    }
    entered(frame);
}

void Clip::rebuild_to(std::size_t frame) {
    // What the list holds at `frame` when played from the start...
    DisplayList target;
    for (std::size_t f = 0; f <= frame; ++f)
        run_control_tags(f, target);
    // ...with the running objects that persist through the jump carried over, so a sprite that stays
    // keeps its own frame and state.
    for (auto& [depth, wanted] : target.objects()) {
        DisplayObject* current = m_list.at(depth);
        if (current && current->character == wanted.character && current->place_frame == wanted.place_frame)
            wanted.clip = std::move(current->clip);
    }
    m_list = std::move(target);
    instantiate_clips();
}

} // namespace mv::engine
