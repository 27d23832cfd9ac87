#pragma once
// Geometry shared by drawing and change tracking: composing an object's matrix and colour transform
// with its parent's, and where a character lands on the device.

#include "mv/engine/render_rect.h"
#include "mv/swf/geometry.h"
#include "mv/swf/movie.h"

#include <optional>

namespace mv::engine {

class DisplayObject;

// The transform that applies `inner` first and `outer` to its result, as a sprite's colour transform
// applies over its children's. Terms wrap around to what the record can hold (16 bits), as
// the player's own arithmetic does.
swf::ColorTransform combine(const swf::ColorTransform& outer, const swf::ColorTransform& inner);

// The extent of a drawable character in its own twips (shapes with their strokes, or without them when
// `with_strokes` is false; morph shapes over their whole range), or nothing for characters that draw
// nothing by themselves (sprites draw their children; unknown kinds draw nothing yet).
std::optional<swf::Rect> character_bounds(const swf::Movie& movie, swf::CharacterId id,
                                          bool with_strokes = true);

// The box, in the outer space, around `rect` under `m`.
swf::Rect transformed_bounds(const swf::Rect& rect, const swf::Matrix& m);

// The extent of what `object` shows, in its own twips: its character's, or for a movie clip the union
// of what it drew and its children's under their matrices. Nothing when it shows nothing that has an
// extent. Without `with_strokes`, lines do not count (getRect).
std::optional<swf::Rect> content_bounds(const DisplayObject& object, bool with_strokes = true);

// The matrix from `object`'s own space to the stage's: its matrix under every parent's.
swf::Matrix world_matrix(const DisplayObject& object);

// The matrix undoing `m`, or nothing when `m` flattens the plane.
std::optional<swf::Matrix> inverse(const swf::Matrix& m);

// Device pixels covered by `rect` under `m`, grown by `margin` pixels for anti-aliasing and pens.
PixelRect device_bounds(const swf::Rect& rect, const swf::Matrix& m, int margin);

} // namespace mv::engine
