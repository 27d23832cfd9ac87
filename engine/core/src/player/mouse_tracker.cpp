#include "player/mouse_tracker.h"

#include "avm1/vm.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/hit_test.h"
#include "mv/engine/movie_clip.h"
#include "player/button_object.h"
#include "player/clip_object.h"
#include "player/display_handle.h"

#include <algorithm>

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

std::shared_ptr<DisplayObject> MouseTracker::target_at(swf::Point stage) {
    return target_in(m_scripts.root_clip(), stage);
}

std::shared_ptr<DisplayObject> MouseTracker::target_in(MovieClip& clip, swf::Point stage) {
    // Asking scripts whether an object answers may run their getters: walk a copy of the list.
    std::vector<std::shared_ptr<DisplayObject>> children;
    for (const auto& [depth, child] : clip.display_list().objects())
        children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject& child = **it;
        if (!child.visible || child.is_mask()) continue;
        if (answers_pointer(child)) {
            if (hit_test(child, stage)) return *it;
            continue;
        }
        if (MovieClip* nested = child.as_movie_clip())
            if (auto found = target_in(*nested, stage)) return found;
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
    // A pointer that did not move leaves the highlight Tab gave where it is.
    bool moved = stage.x != m_position.x || stage.y != m_position.y;
    m_position = stage;
    if (m_dragging) drag_to(stage);
    m_scripts.queue_input_event(Event::mouse_move);
    if (!moved && m_highlighted_by_focus) return;
    std::shared_ptr<DisplayObject> target = target_at(stage);
    if (target.get() != hovered()) m_highlighted_by_focus = false;
    hover(target.get());
}

void MouseTracker::focus_moved(DisplayObject* object) {
    if (m_down) return;
    bool answers = object && answers_pointer(*object);
    if (!answers && !m_highlighted_by_focus) return;
    // Focus coming to the object the pointer is over rolls it out and over again.
    if (answers && object == hovered() && !m_highlighted_by_focus) {
        send(*object, Event::roll_out);
        send(*object, Event::roll_over);
    }
    hover(answers ? object : nullptr);
    m_highlighted_by_focus = answers;
}

void MouseTracker::press(swf::Point stage) {
    m_position = stage;
    m_scripts.focus().pointer_pressed();
    m_scripts.queue_input_event(Event::mouse_down);
    std::shared_ptr<DisplayObject> target = target_at(stage);
    hover(target.get());
    m_down = true;
    m_pressed = target;
    if (target) send(*target, Event::press);
}

void MouseTracker::release(swf::Point stage) {
    m_position = stage;
    m_scripts.queue_input_event(Event::mouse_up);
    std::shared_ptr<DisplayObject> target = target_at(stage);
    std::shared_ptr<DisplayObject> pressed = m_pressed.lock();
    m_pressed.reset();
    m_down = false;
    if (pressed && pressed == target) return send(*target, Event::release);
    if (pressed)
        send(*pressed, Event::release_outside);
    else if (target && tracks_as_menu(*target))
        send(*target, Event::release);
    hover(target.get());
}

namespace {

// The pointer in `clip`'s parent's space, in twips.
std::optional<swf::Point> in_parent(const MovieClip& clip, swf::Point stage) {
    swf::Matrix outer = clip.parent() ? world_matrix(*clip.parent()) : swf::Matrix{};
    auto undo = inverse(outer);
    if (!undo) return std::nullopt;
    return undo->apply(stage);
}

bool inside_of(const DisplayObject* object, const MovieClip& ancestor) {
    for (; object; object = object->parent())
        if (object == &ancestor) return true;
    return false;
}

// The clip holding the topmost content under `stage`, leaving out `skip` and what it holds.
MovieClip* clip_under(MovieClip& clip, swf::Point stage, const MovieClip& skip) {
    const DisplayList::Objects& objects = clip.display_list().objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        DisplayObject& child = *it->second;
        if (!child.visible || child.is_mask() || &child == &skip) continue;
        if (MovieClip* nested = child.as_movie_clip()) {
            if (MovieClip* found = clip_under(*nested, stage, skip)) return found;
        } else if (hit_test(child, stage)) {
            return &clip;
        }
    }
    return nullptr;
}

} // namespace

void MouseTracker::start_drag(MovieClip& clip, bool lock_center, std::optional<avm1::DragBounds> bounds) {
    m_dragged = clip.shared_from_this();
    m_dragging = true;
    m_drag_bounds = bounds;
    m_drag_offset = {};
    if (!lock_center)
        if (auto pointer = in_parent(clip, m_position))
            m_drag_offset = {clip.matrix.tx - pointer->x, clip.matrix.ty - pointer->y};
    drag_to(m_position);
}

void MouseTracker::end_drag() {
    m_dragging = false;
}

void MouseTracker::drag_to(swf::Point stage) {
    std::shared_ptr<MovieClip> clip = m_dragged.lock();
    if (!clip || !clip->parent()) return;
    auto pointer = in_parent(*clip, stage);
    if (!pointer) return;
    double x = pointer->x + m_drag_offset.x, y = pointer->y + m_drag_offset.y;
    if (m_drag_bounds) {
        constexpr double twips = swf::twips_per_pixel;
        const avm1::DragBounds& b = *m_drag_bounds;
        x = std::clamp(x, std::min(b.left, b.right) * twips, std::max(b.left, b.right) * twips);
        y = std::clamp(y, std::min(b.top, b.bottom) * twips, std::max(b.top, b.bottom) * twips);
    }
    clip->matrix.tx = x;
    clip->matrix.ty = y;
}

MovieClip* MouseTracker::drop_target(const MovieClip& clip) {
    if (m_dragged.lock().get() != &clip) return nullptr;
    MovieClip* under = clip_under(m_scripts.root_clip(), m_position, clip);
    return inside_of(under, clip) ? nullptr : under;
}

} // namespace mv::engine
