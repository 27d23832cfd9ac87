// Owned cairo objects: pictures are drawn into an image surface, and the file writers read it back.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace mv::demoart {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct PatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A cleared (fully transparent) ARGB32 surface; throws std::runtime_error when cairo cannot make it.
Surface make_surface(int width, int height);

// Throws std::runtime_error when drawing went wrong (cairo reports errors only through its status).
void check_status(cairo_t* cr);

// The pixel at (x, y) as cairo stores it: 0xAARRGGBB, premultiplied (the same as straight when opaque).
// Throws std::out_of_range outside the surface.
std::uint32_t pixel_at(cairo_surface_t* surface, int x, int y);

} // namespace mv::demoart
