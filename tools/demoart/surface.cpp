/*
 * Creates image surfaces and reads single pixels back, turning cairo's error statuses into
 * exceptions.
 */
#include "surface.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace mv::demoart {

Surface make_surface(int width, int height) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // cairo returns an error surface rather than null, so the status has to be asked for. The
    // owner already holds it and releases it on the throw.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
    return surface;
}

void check_status(cairo_t* cr) {
    if (cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("drawing failed: ") + cairo_status_to_string(status));
}

std::uint32_t pixel_at(cairo_surface_t* surface, int x, int y) {
    // Checked before any pointer arithmetic, since the read below has no bounds of its own.
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        throw std::out_of_range("pixel outside the surface");
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface);
    std::uint32_t pixel;
    // Copies the pixel as one native-endian word, which is how cairo stores ARGB32.
    std::memcpy(&pixel, row + std::ptrdiff_t(x) * 4, 4);
    return pixel;
}

} // namespace mv::demoart
