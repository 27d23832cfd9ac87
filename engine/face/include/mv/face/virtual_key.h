#pragma once
// The engine's name for a key the container names by its virtual-key code (the codes of Windows'
// window messages), on a US keyboard layout: named keys keep their name, printable keys become the
// character they type with the given modifiers.
//
//   engine_key(VK_LEFT, {})            -> Key{"Left"}
//   engine_key('A', {.shift = true})   -> Key{"", U'A'}
//   engine_key(VK_OEM_1, {})           -> Key{"", U';'}

#include "mv/engine/input_event.h"

#include <optional>

namespace mv::face {

struct KeyModifiers {
    bool shift = false;
    bool caps_lock = false;
};

// Nothing for a code the engine has no key for (mouse buttons, the Windows keys, media keys).
std::optional<engine::Key> engine_key(int virtual_key, KeyModifiers modifiers);

} // namespace mv::face
