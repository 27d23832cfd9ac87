/*
 * Moves pixels between packed premultiplied ARGB and the forms filters compute in, float alpha
 * planes and straight channels, and leaves blending to pixman.
 */
#include "filters/filter_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mv::engine::filters {

ImagePtr make_image(int width, int height) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    // Given no bits, pixman allocates and clears the pixels itself and frees them with the image.
    return ImagePtr(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0));
}

Plane alpha_plane(pixman_image_t* image) {
    Plane plane(image_width(image), image_height(image));
    for (int y = 0; y < plane.height; ++y) {
        const std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < plane.width; ++x)
            plane.at(x, y) = float(row[x] >> 24) / 255.0f;
    }
    return plane;
}

void composite(pixman_op_t op, pixman_image_t* source, pixman_image_t* image) {
    pixman_image_composite32(op, source, nullptr, image, 0, 0, 0, 0, 0, 0, image_width(image),
                             image_height(image));
}

swf::Rgba unpremultiplied(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto channel = [a](std::uint32_t v) {
        // Adding a / 2 rounds to the nearest level: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128.
        return std::uint8_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
    };
    return {channel((argb >> 16) & 0xFF), channel((argb >> 8) & 0xFF), channel(argb & 0xFF), std::uint8_t(a)};
}

std::uint32_t premultiplied(double r, double g, double b, double a) {
    auto byte = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    std::uint32_t alpha = byte(a);
    // Colours are scaled by the already rounded alpha, so none can end up above it: 255 at alpha
    // 100 gives exactly 100.
    auto mul = [&](double v) { return (byte(v) * alpha + 127) / 255; };
    return (alpha << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

} // namespace mv::engine::filters
