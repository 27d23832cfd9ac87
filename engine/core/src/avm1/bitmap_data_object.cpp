#include "avm1/bitmap_data_object.h"

#include <algorithm>

namespace mv::engine::avm1 {

std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb;
    auto channel = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
    return alpha << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 |
           channel(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t premultiplied) {
    std::uint32_t alpha = premultiplied >> 24;
    if (alpha == 255) return premultiplied;
    if (alpha == 0) return 0;
    // Rounds to nearest with halves down, as the reference player reads such pixels back.
    auto channel = [alpha](std::uint32_t value) {
        return value == 0 ? 0 : std::min<std::uint32_t>((value * 255 + alpha / 2 - 1) / alpha, 255);
    };
    return alpha << 24 | channel(premultiplied >> 16 & 0xFF) << 16 | channel(premultiplied >> 8 & 0xFF) << 8 |
           channel(premultiplied & 0xFF);
}

// The surface as attached bitmaps see it: its own reference to the pixels, let go when the BitmapData
// is disposed.
class SharedSurface final : public BitmapPixels {
  public:
    explicit SharedSurface(cairo_surface_t* surface) : m_surface(cairo_surface_reference(surface)) {}
    const std::uint32_t* pixels() const override {
        return m_surface
                   ? reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_surface.get()))
                   : nullptr;
    }
    int width() const override { return m_surface ? cairo_image_surface_get_width(m_surface.get()) : 0; }
    int height() const override { return m_surface ? cairo_image_surface_get_height(m_surface.get()) : 0; }
    int stride() const override { return m_surface ? cairo_image_surface_get_stride(m_surface.get()) : 0; }
    std::uint64_t version() const override { return m_version; }
    void changed() { ++m_version; }
    void release() {
        m_surface.reset();
        ++m_version;
    }

  private:
    SurfacePtr m_surface;
    std::uint64_t m_version = 0;
};

void BitmapDataObject::dispose() {
    m_surface.reset();
    if (m_shared) m_shared->release();
}

void BitmapDataObject::mark_dirty() {
    if (m_surface) cairo_surface_mark_dirty(m_surface.get());
    if (m_shared) m_shared->changed();
}

std::shared_ptr<const BitmapPixels> BitmapDataObject::shared_pixels() {
    if (!m_shared && m_surface) m_shared = std::make_shared<SharedSurface>(m_surface.get());
    return m_shared;
}

BitmapDataObject::BitmapDataObject(Object* prototype, int width, int height, bool transparent,
                                   std::uint32_t fill)
    : Object(prototype), m_width(width), m_height(height), m_transparent(transparent),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS) {
        m_surface.reset();
        return;
    }
    fill_rect(0, 0, width, height, fill);
}

std::uint32_t* BitmapDataObject::row(int y) const {
    cairo_surface_t* surface = m_surface.get();
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface));
}

void BitmapDataObject::set_pixel32(int x, int y, std::uint32_t argb) {
    if (!contains(x, y)) return;
    cairo_surface_flush(m_surface.get());
    store(x, y, premultiply(m_transparent ? argb : argb | 0xFF000000u));
    mark_dirty();
}

void BitmapDataObject::fill_rect(int x, int y, int width, int height, std::uint32_t argb) {
    if (disposed()) return;
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = int(std::min<long>(long(x) + width, m_width)),
        bottom = int(std::min<long>(long(y) + height, m_height));
    std::uint32_t value = premultiply(m_transparent ? argb : argb | 0xFF000000u);
    cairo_surface_flush(m_surface.get());
    for (int row_y = top; row_y < bottom; ++row_y)
        std::fill(row(row_y) + left, row(row_y) + std::max(left, right), value);
    mark_dirty();
}

} // namespace mv::engine::avm1
