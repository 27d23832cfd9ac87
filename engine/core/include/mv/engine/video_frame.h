#pragma once
// One decoded picture of a video: premultiplied 32-bit pixels, one little-endian word 0xAARRGGBB each,
// rows top-down with no padding between them.

#include <cstdint>
#include <vector>

namespace mv::engine {

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height
    bool opaque = false;               // every pixel's alpha is 255: drawn as a plain copy
};

} // namespace mv::engine
