/*
 * Recolours each pixel on its own: it is unpacked to straight channels, run through four matrix
 * rows of five numbers, then clamped and premultiplied again in place.
 */
#include "filters/filter.h"

namespace mv::engine::filters {

// The matrix works on straight colour; offsets are in colour levels.
void apply(const swf::ColorMatrixFilter& filter, pixman_image_t* image, double) {
    const auto& m = filter.matrix;
    int width = image_width(image), height = image_height(image);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < width; ++x) {
            swf::Rgba c = unpremultiplied(row[x]);
            double in[4] = {double(c.r), double(c.g), double(c.b), double(c.a)};
            double out[4];
            for (int k = 0; k < 4; ++k) {
                // Each row gives one output channel, computed from the unchanged inputs, so
                // channels already written don't affect later ones.
                const float* r = &m[std::size_t(k) * 5];
                out[k] = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
            }
            row[x] = premultiplied(out[0], out[1], out[2], out[3]);
        }
    }
}

} // namespace mv::engine::filters
