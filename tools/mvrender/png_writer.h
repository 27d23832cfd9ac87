#pragma once
// Writing a rendered frame as a PNG file.

#include <cstdint>
#include <string>

namespace mv::tools {

// Writes premultiplied 0xAARRGGBB pixels (rows of `width` words) as 8-bit RGBA, unpremultiplied.
// Returns false with a reason on failure.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error);

} // namespace mv::tools
