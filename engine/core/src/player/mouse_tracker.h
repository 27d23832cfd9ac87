#pragma once
// The pointer over a playing movie: which object it is over and which one it pressed, and the events
// that follow from their changes. Objects that answer the pointer are buttons and clips with button
// handlers (onPress, on(release)...) that are enabled; the topmost one whose shape is under the pointer
// takes it, and a clip that answers the pointer takes it for everything it holds.
//
//   over nothing, pointer enters A      A: rollOver
//   pressed on A, pointer leaves A      A: dragOut; back on A: dragOver
//   released over A / elsewhere         A: release / releaseOutside
// A clip with trackAsMenu also hears dragOver and release when the press began elsewhere.

#include "avm1/clip_interface.h"
#include "mv/engine/display_object.h"
#include "mv/swf/geometry.h"
#include "player/movie_scripts.h"

#include <memory>
#include <optional>

namespace mv::engine {

class MouseTracker {
  public:
    explicit MouseTracker(MovieScripts& scripts) : m_scripts(scripts) {}

    // Positions in stage twips.
    void move(swf::Point stage);
    void press(swf::Point stage);
    void release(swf::Point stage);

    // The object the pointer is over, or null.
    DisplayObject* hovered() const { return m_hovered.lock().get(); }
    // Whether the pointer should show a hand: it is over an object that answers it and asks for one.
    bool wants_hand();
    // The topmost object under `stage` that answers the pointer, or null.
    std::shared_ptr<DisplayObject> target_at(swf::Point stage);
    // Tab gives focus to `object`: one that answers the pointer shows as if the pointer were over it,
    // until the pointer moves.
    void focus_moved(DisplayObject* object);

    // startDrag: `clip` follows the pointer from now on, its registration point on the pointer when
    // `lock_center`, else keeping its offset; inside `bounds` (the parent's pixels) when given. One
    // clip drags at a time.
    void start_drag(MovieClip& clip, bool lock_center, std::optional<avm1::DragBounds> bounds);
    void end_drag();
    // _droptarget of `clip`: for the clip being dragged or dropped last, the clip whose content lies
    // under the pointer (besides the dragged clip itself), or nothing.
    MovieClip* drop_target(const MovieClip& clip);

  private:
    std::shared_ptr<DisplayObject> target_in(MovieClip& clip, swf::Point stage);
    bool answers_pointer(DisplayObject& object);
    bool tracks_as_menu(DisplayObject& object);
    void hover(DisplayObject* now);
    void send(DisplayObject& object, MovieScripts::Event event);

    MovieScripts& m_scripts;
    std::weak_ptr<DisplayObject> m_hovered;
    std::weak_ptr<DisplayObject> m_pressed;
    bool m_down = false;
    bool m_highlighted_by_focus = false; // the hovered object is there because Tab moved focus to it
    void drag_to(swf::Point stage);

    swf::Point m_position;              // the pointer, stage twips
    std::weak_ptr<MovieClip> m_dragged; // the clip being dragged, or the last one dropped
    bool m_dragging = false;
    swf::Point m_drag_offset; // from the pointer to the clip's origin, in the parent's twips
    std::optional<avm1::DragBounds> m_drag_bounds;
};

} // namespace mv::engine
