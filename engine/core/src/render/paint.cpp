#include "render/paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace mv::engine::render {

namespace {

// The gradient square is -16384..16384 twips; lookups work on -1..1, with the size folded into the
// matrix.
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
// The most device pixels a gradient is worked out for at once (an 8192 x 8192 target).
constexpr std::int64_t max_gradient_pixels = std::int64_t(8192) * 8192;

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

// The table as premultiplied ARGB pixels, one per entry.
std::array<std::uint32_t, ramp_entries> ramp_pixels(const swf::Gradient& g, const swf::ColorTransform& cx) {
    std::array<RampColor, ramp_entries> table = ramp_table(g, cx);
    std::array<std::uint32_t, ramp_entries> pixels;
    for (int i = 0; i < ramp_entries; ++i) {
        const RampColor& c = table[i];
        auto byte = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        pixels[i] = byte(c.a) << 24 | byte(c.r * c.a) << 16 | byte(c.g * c.a) << 8 | byte(c.b * c.a);
    }
    return pixels;
}

cairo_extend_t spread_extend(swf::SpreadMode spread) {
    switch (spread) {
    case swf::SpreadMode::reflect:
        return CAIRO_EXTEND_REFLECT;
    case swf::SpreadMode::repeat:
        return CAIRO_EXTEND_REPEAT;
    default:
        return CAIRO_EXTEND_PAD;
    }
}

// `m` undone; `m` must be invertible.
swf::Matrix inverse(const swf::Matrix& m) {
    cairo_matrix_t cm = to_cairo(m);
    cairo_matrix_invert(&cm);
    return {cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};
}

// From the gradient square's own units (-1..1 across) to device pixels.
swf::Matrix gradient_to_device(const swf::FillStyle& style, const swf::Matrix& to_device) {
    return to_device * style.matrix * swf::Matrix{gradient_half_size, 0, 0, gradient_half_size, 0, 0};
}

// An image surface of premultiplied `pixels`, `width` a row, which it keeps alive.
cairo_surface_t* surface_of(std::vector<std::uint32_t> pixels, int width, int height) {
    auto* kept = new std::vector<std::uint32_t>(std::move(pixels));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(kept->data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    static cairo_user_data_key_t key;
    auto release = [](void* data) { delete static_cast<std::vector<std::uint32_t>*>(data); };
    if (cairo_surface_set_user_data(surface, &key, kept, release) != CAIRO_STATUS_SUCCESS) delete kept;
    return surface;
}

// Unsmoothed lookups take the texel before a sample that falls on a texel's edge; moving the samples a
// sliver of an entry up the table makes entry i start at i / 256, as the player has it.
constexpr double entry_nudge = 1.0 / 1024;

// A linear gradient is its table laid along the gradient square's x axis: a one-pixel-high image
// looked up without smoothing, so entry i shows, unblended, from i / 256 of the way up to (i + 1) / 256.
// The lookup is at each pixel's top left corner, as the player samples a gradient. Null when the
// lookup would not fit pixman's fixed-point coordinates over `box` (a gradient squeezed to a sliver
// or stretched far past the box).
cairo_pattern_t* create_linear_gradient(const swf::FillStyle& style, const swf::ColorTransform& cx,
                                        const swf::Matrix& to_device, const PixelRect& box) {
    // Device pixels -> half a pixel up and left -> gradient units -> table entries (across; the one
    // row is shown whatever the height, so that coordinate is scaled into range).
    swf::Matrix device_to_table =
        swf::Matrix{ramp_entries / 2.0, 0, 0, 1, ramp_entries / 2.0 + entry_nudge, 0} *
        inverse(gradient_to_device(style, to_device)) * swf::Matrix{1, 0, 0, 1, -0.5, -0.5};
    constexpr double fixed_limit = 16384;
    double down = std::max({1.0, std::fabs(device_to_table.b), std::fabs(device_to_table.d)});
    if (!(std::fabs(device_to_table.a) < fixed_limit && std::fabs(device_to_table.c) < fixed_limit))
        return nullptr;
    for (double x : {double(box.left), double(box.right)})
        for (double y : {double(box.top), double(box.bottom)}) {
            swf::Point at = device_to_table.apply({x, y});
            if (!(std::fabs(at.x) < fixed_limit && std::isfinite(at.y))) return nullptr;
            down = std::max(down, std::fabs(at.y));
        }
    if (down > fixed_limit) return nullptr; // scaled that far, cairo could no longer invert it
    device_to_table = swf::Matrix{1, 0, 0, 1 / down, 0, 0} * device_to_table;
    std::array<std::uint32_t, ramp_entries> pixels = ramp_pixels(style.gradient, cx);
    cairo_surface_t* surface = surface_of({pixels.begin(), pixels.end()}, ramp_entries, 1);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(p, spread_extend(style.gradient.spread));
    cairo_matrix_t m = to_cairo(device_to_table * to_device); // from shape space
    cairo_pattern_set_matrix(p, &m);
    return p;
}

// How far along a radial gradient the point `q` of the gradient square lies: where the circle growing
// from the focal point (fx, 0) with radius 0 to the unit circle with radius 1 passes through it.
double radial_position(double qx, double qy, double fx) {
    double dx = qx - fx, b = -fx * dx, c = dx * dx + qy * qy, a = 1 - fx * fx;
    return (std::sqrt(std::max(0.0, b * b + a * c)) - b) / a;
}

int spread_entry(double t, swf::SpreadMode spread) {
    if (!std::isfinite(t)) return ramp_entries - 1;
    if (spread == swf::SpreadMode::repeat) {
        t -= std::floor(t);
    } else if (spread == swf::SpreadMode::reflect) {
        t -= 2 * std::floor(t / 2);
        if (t > 1) t = 2 - t;
    }
    return int(std::clamp(std::floor(t * ramp_entries), 0.0, ramp_entries - 1.0));
}

// A gradient worked out for the device pixels of `box`: each pixel shows the table entry at its top
// left corner. cairo's own radial gradients would search the table's 256 stops at every pixel.
cairo_pattern_t* create_gradient_image(const swf::FillStyle& style, const swf::ColorTransform& cx,
                                       const swf::Matrix& to_device, const PixelRect& box) {
    const swf::Gradient& g = style.gradient;
    bool linear = style.kind == swf::FillKind::linear_gradient;
    double focal = style.kind == swf::FillKind::focal_gradient ? std::clamp(g.focal_point, -1.0, 1.0) : 0.0;
    // A focal point on the rim leaves no circle through the points beyond it; keep it just inside.
    focal = std::clamp(focal, -0.98, 0.98);
    std::array<std::uint32_t, ramp_entries> table = ramp_pixels(g, cx);
    swf::Matrix to_gradient = inverse(gradient_to_device(style, to_device));
    std::vector<std::uint32_t> pixels(std::size_t(box.area()));
    std::size_t i = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            swf::Point q = to_gradient.apply({double(x), double(y)});
            double t = linear ? (q.x + 1) / 2 : radial_position(q.x, q.y, focal);
            pixels[i++] = table[std::size_t(spread_entry(t, g.spread))];
        }
    cairo_surface_t* surface = surface_of(std::move(pixels), box.width(), box.height());
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    // Shape space -> device pixels -> the image's pixels.
    cairo_matrix_t m = to_cairo(swf::Matrix{1, 0, 0, 1, -double(box.left), -double(box.top)} * to_device);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

cairo_pattern_t* create_gradient(const swf::FillStyle& style, const swf::ColorTransform& cx,
                                 const swf::Matrix& to_device, const PixelRect& box) {
    if (style.gradient.stops.empty()) return nullptr;
    if (!invertible(gradient_to_device(style, to_device))) return nullptr;
    if (box.empty()) return nullptr;
    if (style.kind == swf::FillKind::linear_gradient)
        if (cairo_pattern_t* p = create_linear_gradient(style, cx, to_device, box)) return p;
    if (box.area() > max_gradient_pixels) return nullptr;
    return create_gradient_image(style, cx, to_device, box);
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
        std::vector<std::uint32_t> copy(size_t(view.width) * size_t(view.height));
        transform_pixels(view.pixels, copy.data(), copy.size(), cx);
        surface = surface_of(std::move(copy), view.width, view.height);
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
                                     const BitmapLookup& bitmaps, const swf::Matrix& to_device,
                                     const PixelRect& box) {
    if (style.is_gradient()) return create_gradient(style, cx, to_device, box);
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
