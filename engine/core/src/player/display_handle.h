#pragma once
// An owning handle on a display object, for holders that keep it weakly (focus, the pointer's target).

#include "mv/engine/display_object.h"

#include <memory>

namespace mv::engine {

// The handle the object's owner shares: the parent's list, or the clip itself for a level's root.
// Null for an object not placed.
std::shared_ptr<DisplayObject> display_handle(DisplayObject& object);

} // namespace mv::engine
