#include "filters/filter.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::filters {

// Each output pixel sums the straight colours around it, weighted by the matrix (its centre on the
// pixel), divided by the divisor, plus the bias. Outside the image lie the edge pixels (clamp) or the
// default colour. With preserve_alpha the pixel keeps its own alpha. Matrices past the 15 x 15 that
// scripts can make are left alone (a file may hold up to 255 x 255, too costly to run on every frame).
void apply(const swf::ConvolutionFilter& filter, pixman_image_t* image, double) {
    constexpr int max_side = 15;
    int columns = filter.columns, rows = filter.rows;
    if (columns <= 0 || rows <= 0 || columns > max_side || rows > max_side ||
        filter.matrix.size() != std::size_t(columns) * rows)
        return;
    int width = image_width(image), height = image_height(image);
    std::vector<swf::Rgba> source(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < width; ++x)
            source[std::size_t(y) * width + x] = unpremultiplied(row[x]);
    }
    double divisor = filter.divisor != 0 && std::isfinite(filter.divisor) ? filter.divisor : 1.0;
    double bias = std::isfinite(filter.bias) ? filter.bias : 0.0;
    int cx = columns / 2, cy = rows / 2;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < rows; ++j) {
                for (int i = 0; i < columns; ++i) {
                    double w = filter.matrix[std::size_t(j) * columns + i];
                    if (w == 0 || !std::isfinite(w)) continue;
                    int sx = x + i - cx, sy = y + j - cy;
                    swf::Rgba c = filter.default_color;
                    bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
                    if (inside || filter.clamp)
                        c = source[std::size_t(std::clamp(sy, 0, height - 1)) * width +
                                   std::clamp(sx, 0, width - 1)];
                    sum[0] += w * c.r;
                    sum[1] += w * c.g;
                    sum[2] += w * c.b;
                    sum[3] += w * c.a;
                }
            }
            auto out = [&](int k) { return sum[k] / divisor + bias; };
            double alpha = filter.preserve_alpha ? source[std::size_t(y) * width + x].a : out(3);
            row[x] = premultiplied(out(0), out(1), out(2), alpha);
        }
    }
}

} // namespace mv::engine::filters
