#include "mv/engine/button.h"

#include "mv/engine/movie_clip.h"

#include <algorithm>

namespace mv::engine {

std::vector<const swf::ButtonRecord*> Button::records_in(std::uint8_t bit) const {
    std::vector<const swf::ButtonRecord*> found;
    if (!m_definition) return found;
    for (const swf::ButtonRecord& record : m_definition->records)
        if (record.states & bit) found.push_back(&record);
    std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    return found;
}

void Button::set_state(State state) {
    m_state = state;
    if (parent()) update_state_clips();
}

void Button::update_state_clips() {
    MovieClip* holder = parent();
    if (!holder) return;
    std::vector<StateClip> kept;
    for (const swf::ButtonRecord* record : shown_records()) {
        auto same = [&](const StateClip& c) { return c.record == record; };
        if (auto it = std::find_if(m_clips.begin(), m_clips.end(), same); it != m_clips.end()) {
            kept.push_back(std::move(*it));
            m_clips.erase(it);
            continue;
        }
        std::shared_ptr<DisplayObject> made = holder->create_child(record->character, source_movie);
        MovieClip* clip = made->as_movie_clip();
        if (!clip) continue; // shapes and text draw from the record itself
        clip->depth = record->depth;
        clip->set_shown_by_button();
        kept.push_back({record, clip->shared_from_this()});
    }
    drop_state_clips();
    m_clips = std::move(kept);
    // First frames last: their scripts may change the button.
    std::vector<std::shared_ptr<MovieClip>> starting;
    for (const StateClip& c : m_clips)
        starting.push_back(c.clip);
    for (const std::shared_ptr<MovieClip>& clip : starting)
        if (clip->parent()) clip->enter_first_frame();
}

void Button::drop_state_clips() {
    std::vector<StateClip> leaving = std::move(m_clips);
    m_clips.clear();
    for (const StateClip& c : leaving)
        if (c.clip->parent()) c.clip->detach();
}

} // namespace mv::engine
