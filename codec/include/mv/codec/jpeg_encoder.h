// Encoding 32-bit pixels as a baseline JPEG file in memory. Failures throw CodecError.
#pragma once

#include "mv/codec/codec_error.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mv::codec {

// Pixels are 0xXXRRGGBB words (the top byte is ignored), rows of Width words, top row first; their count
// must be Width x Height, both at least 1. Quality runs from 1 to 100.
std::vector<std::uint8_t> encode_jpeg(std::span<const std::uint32_t> Pixels, std::uint32_t Width,
                                      std::uint32_t Height, int Quality);

} // namespace mv::codec
