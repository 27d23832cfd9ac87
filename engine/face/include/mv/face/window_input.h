#pragma once
// A windowless face's input: the window messages its container passes on (the mouse in the
// container's client coordinates, keys by virtual-key code, characters in the system code page,
// focus) become the engine's input events, and the answer says whether the face handled them.
//
//   WindowInput::Outcome outcome = m_input.handle(m_session, msg, wParam, lParam);
//   if (!outcome.input) ...                  // not an input message: the face's own business
//   if (outcome.pressed) site->SetFocus(TRUE);
//   return outcome.handled ? S_OK : S_FALSE;
//
// The pointer is placed on the stage the way the renderer places the stage in the object rectangle.
// The key messages' lParam holds the modifier flags (MK_SHIFT) as this library's drivers send them;
// the keyboard state counts as well, so a container that sends the usual key data works too.

#include "mv/engine/input_event.h"
#include "mv/engine/stage_placement.h"
#include "mv/face/character_bytes.h"
#include "mv/face/engine_session.h"
#include "win/types.h"

#include <optional>

namespace mv::face {

struct StagePoint {
    double x = 0, y = 0;
    bool operator==(const StagePoint&) const = default;
};

// The stage pixel under the client point (x, y); nothing while no stage is shown (scale 0).
std::optional<StagePoint> stage_point(const engine::StagePlacement& placement, int x, int y);

class WindowInput {
  public:
    struct Outcome {
        bool input = false;    // a mouse, key, character or focus message
        bool handled = false;  // the movie took it, holds the pointer, or shows another cursor for it
        bool pressed = false;  // a button went down over the movie without the focus: the face asks for it
        bool captured = false; // the movie holds the pointer until the button goes up
        bool released = false; // ... and it just let go
    };

    // Delivers one message to the session's player, each engine event through session.run.
    Outcome handle(EngineSession& session, UINT message, WPARAM wparam, LPARAM lparam);
    bool focused() const { return m_focused; }
    bool capturing() const { return m_capturing; }

  private:
    bool deliver(EngineSession& session, const engine::InputEvent& event);
    Outcome pointer(EngineSession& session, UINT message, LPARAM lparam);
    Outcome key(EngineSession& session, bool down, WPARAM virtual_key, LPARAM lparam);
    Outcome character(EngineSession& session, WPARAM byte);
    void focus(EngineSession& session, bool gained);

    bool m_focused = false;
    bool m_capturing = false;
    CharacterBytes m_characters;
};

} // namespace mv::face
