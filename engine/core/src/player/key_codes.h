#pragma once
// The key code and character ActionScript's Key reports for a key the host names (input_event.h):
// the codes of a US keyboard layout on Windows.

#include "mv/engine/input_event.h"

namespace mv::engine {

struct KeyCodes {
    int code = 0;  // Key.getCode(); 0 for a key it has no code for
    int ascii = 0; // Key.getAscii(); 0 for keys that type nothing
};

KeyCodes key_codes(const Key& key);

// The code a keyPress handler (on(keyPress "<Left>")) names the key by: 1 to 19 for the special keys
// it knows (Left, Right, Home, End, Insert, Delete, Backspace, Enter, Up, Down, PageUp, PageDown, Tab,
// Escape), otherwise the character typed; 0 for a key it cannot name.
int key_press_code(int code, int ascii);

} // namespace mv::engine
