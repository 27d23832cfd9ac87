#pragma once
// Draws a video picture scaled to the video object's bounds, under its matrix and colour transform.

#include "mv/engine/video_frame.h"
#include "mv/swf/geometry.h"

#include <cairo.h>

namespace mv::engine::render {

// `to_device`: the object's twips to device pixels. Without `smoothing` the picture is scaled by
// nearest pixel.
void paint_video(cairo_t* cr, const VideoFrame& picture, const swf::Rect& bounds,
                 const swf::Matrix& to_device, const swf::ColorTransform& cx, bool smoothing);

} // namespace mv::engine::render
