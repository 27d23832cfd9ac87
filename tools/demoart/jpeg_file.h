// JPEG files of drawn pictures, compressed by the component library's JPEG image (baseline,
// libjpeg-turbo's standard tables scaled to the quality).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace mv::demoart {

// The surface's pixels as a JPEG file at `quality` (1..100). Alpha is dropped, so the surface is
// expected to be opaque. Throws on an encoder failure.
std::vector<std::uint8_t> encode_jpeg(cairo_surface_t* surface, int quality);

} // namespace mv::demoart
