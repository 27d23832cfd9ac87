#include "render/paint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace mv::engine::render {

namespace {

// The gradient square is -16384..16384 twips. Patterns are built on -1..1 with the size folded into
// the matrix: pixman's fixed-point gradient maths overflows on a 32768-unit line.
constexpr double gradient_half_size = 16384.0;

void add_stop(cairo_pattern_t* p, double offset, swf::Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

double srgb_to_linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double linear_to_srgb(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// A linear-RGB ramp's colour `t` of the way from `c0` to `c1`, as the player shows it: colours
// premultiplied by their alpha are blended in linear light, and the blend, back in sRGB, is the
// colour shown at the blended alpha. A translucent stop so comes out darker than its own colour.
void add_linear_rgb_stop(cairo_pattern_t* p, double offset, swf::Rgba c0, swf::Rgba c1, double t) {
    double a0 = c0.a / 255.0, a1 = c1.a / 255.0;
    auto mix = [&](uint8_t x, uint8_t y) {
        return linear_to_srgb(srgb_to_linear(x / 255.0) * a0 * (1 - t) + srgb_to_linear(y / 255.0) * a1 * t);
    };
    cairo_pattern_add_color_stop_rgba(p, offset, mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b),
                                      a0 * (1 - t) + a1 * t);
}

// cairo interpolates in sRGB only; linear-RGB gradients get extra stops so the curve is followed closely.
void add_linear_rgb_segment(cairo_pattern_t* p, double o0, swf::Rgba c0, double o1, swf::Rgba c1) {
    constexpr int steps = 64;
    for (int i = 1; i < steps; ++i) {
        double t = double(i) / steps;
        add_linear_rgb_stop(p, o0 + (o1 - o0) * t, c0, c1, t);
    }
}

// The colour a `t` of the way from `a` to `b`, mixed in the gradient's colour space.
swf::Rgba mix(swf::Rgba a, swf::Rgba b, double t, bool linear_rgb) {
    auto channel = [&](std::uint8_t x, std::uint8_t y) {
        double v = linear_rgb
                       ? linear_to_srgb(srgb_to_linear(x / 255.0) * (1 - t) + srgb_to_linear(y / 255.0) * t)
                       : (x / 255.0) * (1 - t) + (y / 255.0) * t;
        return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b),
            std::uint8_t(std::lround(a.a * (1 - t) + b.a * t))};
}

struct RampStop {
    double ratio;
    swf::Rgba color;
};

// The stops as a ramp whose ratios never decrease, showing what the player shows for any order: each
// position takes the first stop at or past it and blends from the stop before that one; past every
// stop, the last one holds.
std::vector<RampStop> increasing_ramp(const swf::Gradient& g, const swf::ColorTransform& cx) {
    bool linear_rgb = g.interpolation == swf::InterpolationMode::linear_rgb;
    std::vector<RampStop> ramp;
    const auto& stops = g.stops;
    ramp.push_back({double(stops[0].ratio), cx.apply(stops[0].color)});
    int highest = stops[0].ratio;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        int from = stops[i - 1].ratio, to = stops[i].ratio;
        if (to <= highest) continue; // every position up to here already has an earlier stop
        swf::Rgba a = cx.apply(stops[i - 1].color), b = cx.apply(stops[i].color);
        // Positions just past `highest` blend from stop i - 1 as far as they lie along the way.
        double t = to > from ? std::clamp(double(highest - from) / (to - from), 0.0, 1.0) : 1.0;
        ramp.push_back({double(highest), mix(a, b, t, linear_rgb)});
        ramp.push_back({double(to), b});
        highest = to;
    }
    swf::Rgba last = cx.apply(stops.back().color);
    if (!(ramp.back().color == last)) ramp.push_back({double(highest), last});
    return ramp;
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
    bool linear_rgb = g.interpolation == swf::InterpolationMode::linear_rgb;
    std::vector<RampStop> ramp = increasing_ramp(g, cx);
    // The player keeps a colour per ratio: at a sudden change the colour of the ratio itself is the
    // one before the change, so the change shows half a ratio later.
    for (std::size_t i = 1; i < ramp.size(); ++i)
        if (ramp[i].ratio == ramp[i - 1].ratio && !(ramp[i].color == ramp[i - 1].color) &&
            ramp[i].ratio < 255) {
            double edge = ramp[i].ratio + 0.5;
            ramp[i - 1].ratio = edge;
            for (std::size_t j = i; j < ramp.size() && ramp[j].ratio < edge; ++j)
                ramp[j].ratio = edge;
        }
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        if (i > 0 && linear_rgb && ramp[i].ratio > ramp[i - 1].ratio)
            add_linear_rgb_segment(p, ramp[i - 1].ratio / 255.0, ramp[i - 1].color, ramp[i].ratio / 255.0,
                                   ramp[i].color);
        if (linear_rgb)
            add_linear_rgb_stop(p, ramp[i].ratio / 255.0, ramp[i].color, ramp[i].color, 0);
        else
            add_stop(p, ramp[i].ratio / 255.0, ramp[i].color);
    }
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
