#pragma once
// Whether a shape covers a point, to its real outline: inside one of its fills (under the shape's fill
// rule), or on one of its strokes at the stroke's width. Holes in a fill do not count.

#include "mv/swf/geometry.h"
#include "mv/swf/shape.h"

namespace mv::engine::render {

// `local` is in the shape's own twips.
bool shape_contains(const swf::Shape& shape, swf::Point local);

} // namespace mv::engine::render
