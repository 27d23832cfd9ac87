#pragma once
// A BitmapData: a width x height image in a cairo image surface (32-bit ARGB, premultiplied alpha, as
// the reference player keeps it: a colour with partial alpha comes back slightly changed). An opaque
// bitmap keeps every alpha at 255. dispose() frees the pixels; a disposed bitmap has no size.

#include "avm1/object.h"
#include "mv/engine/bitmap.h"

#include <cairo.h>
#include <cstdint>
#include <memory>

namespace mv::engine::avm1 {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Straight (non-premultiplied) ARGB, 0xAARRGGBB, and back.
std::uint32_t premultiply(std::uint32_t argb);
std::uint32_t unpremultiply(std::uint32_t premultiplied);

class BitmapDataObject final : public Object {
  public:
    // Every pixel starts as `fill` (straight ARGB; opaque bitmaps drop its alpha).
    BitmapDataObject(Object* prototype, int width, int height, bool transparent, std::uint32_t fill);

    bool disposed() const { return !m_surface; }
    void dispose();
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool transparent() const { return m_transparent; }
    bool contains(int x, int y) const {
        return !disposed() && x >= 0 && y >= 0 && x < m_width && y < m_height;
    }

    // Pixels as stored (premultiplied); only for contained coordinates.
    std::uint32_t stored(int x, int y) const { return row(y)[x]; }
    void store(int x, int y, std::uint32_t premultiplied) { row(y)[x] = premultiplied; }
    // Straight ARGB; set_pixel32 makes the alpha 255 on an opaque bitmap. An opaque bitmap's pixels
    // read as stored: only threshold() stores other alphas there, and the reference player hands
    // those back unchanged.
    std::uint32_t pixel32(int x, int y) const {
        return m_transparent ? unpremultiply(stored(x, y)) : stored(x, y);
    }
    void set_pixel32(int x, int y, std::uint32_t argb);
    // Fills the part of the rectangle inside the bitmap.
    void fill_rect(int x, int y, int width, int height, std::uint32_t argb);
    // For drawing with cairo (copyPixels); null once disposed. Call mark_dirty() after drawing.
    cairo_surface_t* surface() { return m_surface.get(); }
    void mark_dirty();
    // The pixels as bitmaps attached to this one show them (made on first use).
    std::shared_ptr<const BitmapPixels> shared_pixels();

  private:
    std::uint32_t* row(int y) const;

    int m_width, m_height;
    bool m_transparent;
    SurfacePtr m_surface;
    std::shared_ptr<class SharedSurface> m_shared;
};

} // namespace mv::engine::avm1
