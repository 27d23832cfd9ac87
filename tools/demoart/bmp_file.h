// The platform's plain bitmap file: "BM", a 40-byte info header, 24-bit BGR rows stored bottom-up and
// padded to 4 bytes. Button glyphs are stored this way.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace mv::demoart {

// The surface's pixels as an uncompressed 24-bit bitmap file. Alpha is dropped, so the surface is
// expected to be opaque.
std::vector<std::uint8_t> encode_bmp24(cairo_surface_t* surface);

} // namespace mv::demoart
