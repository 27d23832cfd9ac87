#pragma once
// What the pointer touches: whether a display object shows anything at a point of the stage. Shapes
// and morph shapes count to their outline (a hole is not a hit), text, bitmaps and video to their box,
// a clip through its visible children, each inside its mask when it has one.

#include "mv/engine/display_object.h"
#include "mv/swf/geometry.h"

namespace mv::engine {

// `stage` is in stage twips. Invisible objects still answer for themselves; invisible children do not.
bool hit_test(const DisplayObject& object, swf::Point stage);

} // namespace mv::engine
