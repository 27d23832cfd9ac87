#pragma once
// Where a frame is drawn: caller-owned 32-bit pixels, drawn in place without copies.
// Pixels are 0xAARRGGBB premultiplied little-endian words, rows top-down (cairo's ARGB32).

#include "mv/engine/render_rect.h"

#include <cstdint>
#include <vector>

namespace mv::engine {

struct RenderTarget {
    uint32_t* pixels = nullptr; // first pixel of the top row
    int32_t stride = 0;         // bytes from one row to the next; a multiple of 4, at least width * 4
    int32_t width = 0;
    int32_t height = 0;
    // Device rectangles the drawing must stay inside; empty means the whole surface.
    std::vector<PixelRect> clip;
    // Added to logical coordinates (the object rectangle) to get device pixels, like a DC's viewport.
    int32_t origin_x = 0;
    int32_t origin_y = 0;

    // False for a null buffer, a size < 1 or a stride that cannot hold a row.
    bool valid() const;
};

} // namespace mv::engine
