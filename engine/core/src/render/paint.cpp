#include "render/paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace mv::engine::render {

namespace {

// The gradient square is -16384..16384 twips. Patterns are built on -1..1 with the size folded into
// the matrix: pixman's fixed-point gradient maths overflows on a 32768-unit line.
constexpr double gradient_half_size = 16384.0;

double srgb_to_linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double linear_to_srgb(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// A colour stop's channels, 0..1, not premultiplied.
struct RampColor {
    double r, g, b, a;
    friend bool operator==(const RampColor&, const RampColor&) = default;
};

// The colour `t` of the way from `c0` to `c1`. In linear RGB, as the player shows it: colours
// premultiplied by their alpha are blended in linear light, and the blend, back in sRGB, is the
// colour shown at the blended alpha. A translucent stop so comes out darker than its own colour.
RampColor blend(swf::Rgba c0, swf::Rgba c1, double t, bool linear_rgb) {
    double a0 = c0.a / 255.0, a1 = c1.a / 255.0;
    auto channel = [&](std::uint8_t x, std::uint8_t y) {
        if (!linear_rgb) return (x / 255.0) * (1 - t) + (y / 255.0) * t;
        return std::clamp(
            linear_to_srgb(srgb_to_linear(x / 255.0) * a0 * (1 - t) + srgb_to_linear(y / 255.0) * a1 * t),
            0.0, 1.0);
    };
    return {channel(c0.r, c1.r), channel(c0.g, c1.g), channel(c0.b, c1.b), a0 * (1 - t) + a1 * t};
}

constexpr int ramp_entries = 256;

// The player's colour table for a gradient, one entry per ratio. Going up the table, each entry
// moves on by at most one stop, and blends from the stop before it to that one as far as the entry
// lies along the way (clamped, so stops out of order hold their colour). Stops sharing a ratio so
// each show for one entry, and a stop that comes after a higher one holds for one entry too. Past
// the last stop its colour holds.
std::array<RampColor, ramp_entries> ramp_table(const swf::Gradient& g, const swf::ColorTransform& cx) {
    bool linear_rgb = g.interpolation == swf::InterpolationMode::linear_rgb;
    std::vector<swf::Rgba> colors;
    for (const swf::GradientStop& stop : g.stops)
        colors.push_back(cx.apply(stop.color));
    std::array<RampColor, ramp_entries> table;
    std::size_t next = 0;
    for (int i = 0; i < ramp_entries; ++i) {
        bool moved = false;
        if (i > g.stops[next].ratio && next + 1 < g.stops.size()) {
            ++next;
            moved = true;
        }
        if (next == 0 || (!moved && i > g.stops[next].ratio)) {
            table[i] = blend(colors[next], colors[next], 0, linear_rgb);
            continue;
        }
        int from = g.stops[next - 1].ratio, to = g.stops[next].ratio;
        double t = to == from ? 0.0 : std::clamp(double(i - from) / (to - from), 0.0, 1.0);
        table[i] = blend(colors[next - 1], colors[next], t, linear_rgb);
    }
    return table;
}

void add_stop(cairo_pattern_t* p, double offset, const RampColor& c) {
    cairo_pattern_add_color_stop_rgba(p, std::clamp(offset, 0.0, 1.0), c.r, c.g, c.b, c.a);
}

cairo_pattern_t* create_gradient(const swf::FillStyle& style, const swf::ColorTransform& cx) {
    const swf::Gradient& g = style.gradient;
    if (g.stops.empty()) return nullptr;
    if (!invertible(style.matrix)) return nullptr;
    cairo_pattern_t* p;
    if (style.kind == swf::FillKind::linear_gradient) {
        p = cairo_pattern_create_linear(-1, 0, 1, 0);
    } else {
        double focal =
            style.kind == swf::FillKind::focal_gradient ? std::clamp(g.focal_point, -1.0, 1.0) : 0.0;
        // A focal point on the rim makes cairo's cone degenerate; keep it just inside like the player.
        focal = std::clamp(focal, -0.98, 0.98);
        p = cairo_pattern_create_radial(focal, 0, 0, 0, 0, 1);
    }
    // Entry i is shown, unblended, from i / 256 of the way along the gradient up to (i + 1) / 256;
    // a run of equal entries needs only its two ends.
    std::array<RampColor, ramp_entries> table = ramp_table(g, cx);
    for (int i = 0; i < ramp_entries; ++i) {
        bool run_starts = i == 0 || !(table[i] == table[i - 1]);
        bool run_ends = i == ramp_entries - 1 || !(table[i] == table[i + 1]);
        if (run_starts) add_stop(p, double(i) / ramp_entries, table[i]);
        if (run_ends) add_stop(p, (i + 1.0) / ramp_entries, table[i]);
    }
    add_stop(p, 1.0, table.back());
    switch (g.spread) {
    case swf::SpreadMode::reflect:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
        break;
    case swf::SpreadMode::repeat:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        break;
    default:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        break;
    }
    cairo_matrix_t m = to_cairo(style.matrix);
    cairo_matrix_scale(&m, gradient_half_size, gradient_half_size);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

void destroy_pixels(void* data) {
    delete[] static_cast<uint32_t*>(data);
}

cairo_pattern_t* create_bitmap_pattern(const swf::FillStyle& style, const swf::ColorTransform& cx,
                                       const BitmapLookup& bitmaps) {
    BitmapView view = bitmaps ? bitmaps(style.bitmap_id) : BitmapView{};
    if (!view.pixels || view.width <= 0 || view.height <= 0) return nullptr;
    if (!invertible(style.matrix)) return nullptr;
    cairo_surface_t* surface;
    if (cx.is_identity()) {
        // Read-only use: cairo never writes to a surface that only serves as a source.
        surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(view.pixels)), CAIRO_FORMAT_ARGB32,
            view.width, view.height, view.width * 4);
    } else {
        size_t count = size_t(view.width) * size_t(view.height);
        auto* copy = new uint32_t[count];
        transform_pixels(view.pixels, copy, count, cx);
        surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy), CAIRO_FORMAT_ARGB32,
                                                view.width, view.height, view.width * 4);
        static cairo_user_data_key_t key;
        if (cairo_surface_set_user_data(surface, &key, copy, destroy_pixels) != CAIRO_STATUS_SUCCESS)
            delete[] copy;
    }
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(p, style.bitmap_repeats() ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(p, style.bitmap_smoothed() ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_matrix_t m = to_cairo(style.matrix);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

} // namespace

cairo_matrix_t to_cairo(const swf::Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

bool invertible(const swf::Matrix& m) {
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return false;
    cairo_matrix_t cm = to_cairo(m);
    return cairo_matrix_invert(&cm) == CAIRO_STATUS_SUCCESS;
}

cairo_pattern_t* create_fill_pattern(const swf::FillStyle& style, const swf::ColorTransform& cx,
                                     const BitmapLookup& bitmaps) {
    if (style.is_gradient()) return create_gradient(style, cx);
    if (style.is_bitmap()) return create_bitmap_pattern(style, cx, bitmaps);
    swf::Rgba c = cx.apply(style.color);
    return cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void transform_pixels(const uint32_t* src, uint32_t* dst, size_t count, const swf::ColorTransform& cx) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = src[i];
        uint32_t a = p >> 24;
        swf::Rgba straight{0, 0, 0, uint8_t(a)};
        if (a != 0) {
            auto unmul = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
            straight.r = unmul((p >> 16) & 0xFF);
            straight.g = unmul((p >> 8) & 0xFF);
            straight.b = unmul(p & 0xFF);
        }
        dst[i] = swf::premultiplied_argb(cx.apply(straight));
    }
}

} // namespace mv::engine::render
