#pragma once
// Turning SWF fill styles into cairo sources, with the object's colour transform already applied,
// so the path code only has to set the source and fill.

#include "mv/engine/render_rect.h"
#include "mv/swf/geometry.h"
#include "mv/swf/styles.h"

#include <cairo.h>
#include <cstdint>
#include <functional>

namespace mv::engine::render {

// A bitmap's premultiplied pixels as the fill code needs them; null pixels when the id is unknown.
struct BitmapView {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
using BitmapLookup = std::function<BitmapView(swf::CharacterId)>;

// cairo's matrix for an SWF matrix (same six terms).
cairo_matrix_t to_cairo(const swf::Matrix& m);
// False for a matrix cairo cannot invert (a pattern set with it would put the context in error).
bool invertible(const swf::Matrix& m);

// A new reference to a source for `style` under `cx`, set in shape space, or null when the style
// paints nothing (no stops, an unknown bitmap, a degenerate matrix). `to_device` maps the shape into
// device pixels; `box`, the device pixels to be painted, bounds what a radial gradient is worked out
// for. The caller destroys it.
cairo_pattern_t* create_fill_pattern(const swf::FillStyle& style, const swf::ColorTransform& cx,
                                     const BitmapLookup& bitmaps, const swf::Matrix& to_device,
                                     const PixelRect& box);

// Applies `cx` to premultiplied pixels: unpremultiply, Flash's per-channel rule, premultiply again.
void transform_pixels(const uint32_t* src, uint32_t* dst, size_t count, const swf::ColorTransform& cx);

} // namespace mv::engine::render
