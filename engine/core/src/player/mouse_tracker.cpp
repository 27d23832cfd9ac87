#include "player/mouse_tracker.h"

#include "avm1/vm.h"
#include "mv/engine/button.h"
#include "mv/engine/hit_test.h"
#include "mv/engine/movie_clip.h"
#include "player/button_object.h"
#include "player/clip_object.h"
#include "player/display_handle.h"

namespace mv::engine {

using Event = MovieScripts::Event;

bool MouseTracker::answers_pointer(DisplayObject& object) {
    avm1::Object* script = nullptr;
    if (MovieClip* clip = object.as_movie_clip()) {
        if (!m_scripts.has_button_handlers(*clip)) return false;
        script = &m_scripts.object_of(*clip);
    } else if (object.kind() == DisplayKind::button) {
        auto& button = static_cast<Button&>(object);
        if (button.hit_records().empty()) return false;
        script = &m_scripts.object_of(button);
    } else {
        return false;
    }
    // Only a defined, false `enabled` turns it off: a deleted or undefined one leaves it answering.
    avm1::Vm& vm = m_scripts.vm();
    avm1::Value enabled = vm.get_member(avm1::Value(script), "enabled");
    return enabled.is_undefined() || vm.to_boolean(enabled);
}

bool MouseTracker::tracks_as_menu(DisplayObject& object) {
    avm1::Object* script = nullptr;
    if (MovieClip* clip = object.as_movie_clip()) {
        script = &m_scripts.object_of(*clip);
    } else if (object.kind() == DisplayKind::button) {
        auto& button = static_cast<Button&>(object);
        if (button.definition() && button.definition()->track_as_menu) return true;
        script = &m_scripts.object_of(button);
    }
    avm1::Vm& vm = m_scripts.vm();
    return script && vm.to_boolean(vm.get_member(avm1::Value(script), "trackAsMenu"));
}

DisplayObject* MouseTracker::target_at(swf::Point stage) {
    return target_in(m_scripts.root_clip(), stage);
}

DisplayObject* MouseTracker::target_in(MovieClip& clip, swf::Point stage) {
    const DisplayList::Objects& objects = clip.display_list().objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        DisplayObject& child = *it->second;
        if (!child.visible || child.is_mask()) continue;
        if (answers_pointer(child)) {
            if (hit_test(child, stage)) return &child;
            continue;
        }
        if (MovieClip* nested = child.as_movie_clip())
            if (DisplayObject* found = target_in(*nested, stage)) return found;
    }
    return nullptr;
}

bool MouseTracker::wants_hand() {
    DisplayObject* over = hovered();
    if (!over || !over->parent()) return false;
    avm1::Object* script = nullptr;
    if (MovieClip* clip = over->as_movie_clip())
        script = &m_scripts.object_of(*clip);
    else if (over->kind() == DisplayKind::button)
        script = &m_scripts.object_of(static_cast<Button&>(*over));
    avm1::Vm& vm = m_scripts.vm();
    return script && vm.to_boolean(vm.get_member(avm1::Value(script), "useHandCursor"));
}

void MouseTracker::send(DisplayObject& object, Event event) {
    if (MovieClip* clip = object.as_movie_clip()) return m_scripts.queue_event(*clip, event);
    if (object.kind() == DisplayKind::button) m_scripts.button_event(static_cast<Button&>(object), event);
}

void MouseTracker::hover(DisplayObject* now) {
    DisplayObject* was = hovered();
    if (was == now) return;
    m_hovered = now ? display_handle(*now) : nullptr;
    if (!m_down) {
        if (was) send(*was, Event::roll_out);
        if (now) send(*now, Event::roll_over);
        return;
    }
    DisplayObject* pressed = m_pressed.lock().get();
    if (was && (was == pressed || tracks_as_menu(*was))) send(*was, Event::drag_out);
    if (now && (now == pressed || tracks_as_menu(*now))) send(*now, Event::drag_over);
}

void MouseTracker::move(swf::Point stage) {
    m_scripts.queue_input_event(Event::mouse_move);
    DisplayObject* target = target_at(stage);
    if (target != hovered()) m_highlighted_by_focus = false;
    hover(target);
}

void MouseTracker::focus_moved(DisplayObject* object) {
    if (m_down) return;
    bool answers = object && answers_pointer(*object);
    if (!answers && !m_highlighted_by_focus) return;
    hover(answers ? object : nullptr);
    m_highlighted_by_focus = answers;
}

void MouseTracker::drop_focus_highlight() {
    if (!m_highlighted_by_focus || m_down) return;
    m_highlighted_by_focus = false;
    hover(nullptr);
}

void MouseTracker::press(swf::Point stage) {
    m_scripts.queue_input_event(Event::mouse_down);
    DisplayObject* target = target_at(stage);
    hover(target);
    m_down = true;
    m_pressed = target ? display_handle(*target) : nullptr;
    if (target) send(*target, Event::press);
}

void MouseTracker::release(swf::Point stage) {
    m_scripts.queue_input_event(Event::mouse_up);
    DisplayObject* target = target_at(stage);
    std::shared_ptr<DisplayObject> pressed = m_pressed.lock();
    m_pressed.reset();
    m_down = false;
    if (pressed && pressed.get() == target) return send(*target, Event::release);
    if (pressed)
        send(*pressed, Event::release_outside);
    else if (target && tracks_as_menu(*target))
        send(*target, Event::release);
    hover(target);
}

} // namespace mv::engine
