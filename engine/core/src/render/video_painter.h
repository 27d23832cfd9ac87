#pragma once
// Draws a video picture scaled to the video object's bounds, under its matrix and colour transform.

#include "mv/engine/render_rect.h"
#include "mv/engine/video_frame.h"
#include "mv/swf/geometry.h"

#include <cairo.h>

#include <optional>

namespace mv::engine::render {

// `to_device`: the object's twips to device pixels. Without `smoothing` the picture is scaled by
// nearest pixel.
void paint_video(cairo_t* cr, const VideoFrame& picture, const swf::Rect& bounds,
                 const swf::Matrix& to_device, const swf::ColorTransform& cx, bool smoothing);

// The device pixels paint_video covers with opaque colour, every one of them: an opaque picture, no
// colour transform, upright, on whole pixels. Nothing otherwise.
std::optional<PixelRect> opaque_video_area(const VideoFrame& picture, const swf::Rect& bounds,
                                           const swf::Matrix& to_device, const swf::ColorTransform& cx);

} // namespace mv::engine::render
