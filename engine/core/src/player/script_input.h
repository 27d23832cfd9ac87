#pragma once
// Input for scripts: records each event in the Vm's input state (Key.isDown, _xmouse), tells the
// Key and Mouse listeners (onKeyDown, onKeyUp, onMouseDown, onMouseUp, onMouseMove, onMouseWheel),
// queues the clips' key and mouse events, and passes the pointer to the mouse tracker and Tab to the
// focus manager.

#include "mv/engine/input_event.h"

namespace mv::engine {

class MovieScripts;

// Whether the movie took the event: the pointer is over something that answers it, or a key went to
// an object with focus.
bool deliver_to_scripts(MovieScripts& scripts, const InputEvent& event);

} // namespace mv::engine
