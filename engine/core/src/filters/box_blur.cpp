/*
 * Blurs float samples with a running-sum box average, along the rows and then along the columns in
 * each pass. Both public overloads end in the same pass loop: a plane goes in directly as one
 * channel, while an image is unpacked to four floats a pixel, blurred, and rounded back into
 * packed pixels. Staying in float between passes keeps rounding errors from piling up.
 */
#include "filters/box_blur.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::filters {

namespace {

// One box pass over `count` values `stride` apart, `channels` interleaved, through a scratch line.
void blur_line(float* first, int count, std::ptrdiff_t stride, int channels, int radius,
               std::vector<float>& line) {
    // The window reads from this copy because results overwrite the input while later pixels still
    // need the old values.
    line.assign(std::size_t(count) * channels, 0.0f);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            line[std::size_t(i) * channels + c] = first[i * stride + c];
    const float scale = 1.0f / float(2 * radius + 1);
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (int i = 0; i <= std::min(radius, count - 1); ++i)
            sum += line[std::size_t(i) * channels + c];
        for (int i = 0; i < count; ++i) {
            first[i * stride + c] = float(sum) * scale;
            // Moves the window one step by adding the value that enters and dropping the one that
            // leaves, so the cost doesn't grow with the radius.
            int enter = i + radius + 1, leave = i - radius;
            if (enter < count) sum += line[std::size_t(enter) * channels + c];
            if (leave >= 0) sum -= line[std::size_t(leave) * channels + c];
        }
    }
}

void blur_values(float* values, int width, int height, int channels, int radius_x, int radius_y, int passes) {
    std::vector<float> line;
    for (int pass = 0; pass < passes; ++pass) {
        if (radius_x > 0)
            for (int y = 0; y < height; ++y)
                blur_line(values + std::ptrdiff_t(y) * width * channels, width, channels, channels, radius_x,
                          line);
        if (radius_y > 0)
            for (int x = 0; x < width; ++x)
                blur_line(values + std::ptrdiff_t(x) * channels, height, std::ptrdiff_t(width) * channels,
                          channels, radius_y, line);
    }
}

} // namespace

int box_radius(double blur) {
    if (!std::isfinite(blur) || blur < 2) return 0;
    // The half is truncated: a blur of 5 gives radius 2, and the cap of 255 gives 127.
    return int(std::min(blur, 255.0) / 2);
}

void box_blur(Plane& plane, int radius_x, int radius_y, int passes) {
    blur_values(plane.values.data(), plane.width, plane.height, 1, radius_x, radius_y, passes);
}

void box_blur(pixman_image_t* image, int radius_x, int radius_y, int passes) {
    if (passes <= 0 || (radius_x <= 0 && radius_y <= 0)) return;
    int width = image_width(image), height = image_height(image);
    // Channel c is byte c counted from the low end, so index 3 is alpha; the repacking below
    // relies on that.
    std::vector<float> values(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                values[(std::size_t(y) * width + x) * 4 + c] = float((row[x] >> (8 * c)) & 0xFF);
    }
    blur_values(values.data(), width, height, 4, radius_x, radius_y, passes);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < width; ++x) {
            const float* v = &values[(std::size_t(y) * width + x) * 4];
            std::uint32_t alpha = std::uint32_t(std::lround(std::clamp(v[3], 0.0f, 255.0f)));
            std::uint32_t pixel = alpha << 24;
            // Rounding may leave a colour a hair above its alpha; premultiplied pixels must not.
            for (int c = 0; c < 3; ++c)
                pixel |= std::min(alpha, std::uint32_t(std::lround(std::clamp(v[c], 0.0f, 255.0f))))
                         << (8 * c);
            row[x] = pixel;
        }
    }
}

} // namespace mv::engine::filters
