#pragma once
// The pictures filters work on: premultiplied ARGB32 pixman images, and planes of one float a pixel
// (an alpha channel, a blurred alpha) that the shadow-like filters compute with.

#include "mv/swf/geometry.h"

#include <cstdint>
#include <memory>
#include <pixman.h>
#include <vector>

namespace mv::engine::filters {

struct ImageDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using ImagePtr = std::unique_ptr<pixman_image_t, ImageDeleter>;

// A new transparent image; null when the size is not one pixman can hold.
ImagePtr make_image(int width, int height);

inline int image_width(pixman_image_t* image) {
    return pixman_image_get_width(image);
}
inline int image_height(pixman_image_t* image) {
    return pixman_image_get_height(image);
}
inline std::uint32_t* image_row(pixman_image_t* image, int y) {
    return pixman_image_get_data(image) + std::ptrdiff_t(y) * (pixman_image_get_stride(image) / 4);
}

// One value a pixel, row by row; reads outside the plane give 0.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    Plane(int w, int h) : width(w), height(h), values(std::size_t(w) * h, 0.0f) {}
    float& at(int x, int y) { return values[std::size_t(y) * width + x]; }
    float at(int x, int y) const { return values[std::size_t(y) * width + x]; }
    float sample(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : at(x, y); }
};

// The image's alpha, 0..1.
Plane alpha_plane(pixman_image_t* image);

// Draws `op`(source, image) over the whole of `image` (pixman's operators on same-sized images).
void composite(pixman_op_t op, pixman_image_t* source, pixman_image_t* image);

// Straight colour and back, for filters defined on unpremultiplied channels.
swf::Rgba unpremultiplied(std::uint32_t argb);
std::uint32_t premultiplied(double r, double g, double b, double a); // 0..255 each, clamped

} // namespace mv::engine::filters
