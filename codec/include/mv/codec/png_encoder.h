// Encoding 32-bit pixels as PNG, in memory or into a file. Failures throw CodecError.
#pragma once

#include "mv/codec/codec_error.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv::codec {

// What the top byte of a 0xAARRGGBB pixel means.
enum class PngAlpha {
    straight,      // alpha, colour not multiplied by it: written as RGBA
    premultiplied, // alpha, colour multiplied by it: divided out, then written as RGBA
    none,          // ignored: written as opaque RGB
};

// Pixels are rows of Width words, top row first; their count must be Width x Height, both at least 1.
std::vector<std::uint8_t> encode_png(std::span<const std::uint32_t> Pixels, std::uint32_t Width,
                                     std::uint32_t Height, PngAlpha Alpha);
// encode_png into the file Path, replacing it. A file that cannot be written gives the system's reason.
void write_png_file(const std::string& Path, std::span<const std::uint32_t> Pixels, std::uint32_t Width,
                    std::uint32_t Height, PngAlpha Alpha);

} // namespace mv::codec
