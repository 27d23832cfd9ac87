#include "filters/shadow.h"

#include "filters/box_blur.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::filters {

namespace {

struct Offset {
    int x = 0;
    int y = 0;
};

Offset offset_of(const swf::ShadowStyle& style, double scale) {
    double d = std::isfinite(style.distance) ? std::clamp(style.distance * scale, -4096.0, 4096.0) : 0.0;
    double angle = std::isfinite(style.angle) ? style.angle : 0.0;
    return {int(std::lround(d * std::cos(angle))), int(std::lround(d * std::sin(angle)))};
}

Plane blurred_alpha(pixman_image_t* image, const swf::ShadowStyle& style, double scale) {
    Plane alpha = alpha_plane(image);
    box_blur(alpha, box_radius(style.blur_x * scale), box_radius(style.blur_y * scale),
             std::clamp(style.passes, 0, 15));
    return alpha;
}

double strength_of(const swf::ShadowStyle& style) {
    return std::isfinite(style.strength) ? std::clamp(style.strength, 0.0, 255.0) : 0.0;
}

int ramp_index(double v) {
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Puts the effect where it belongs and combines it with the object: kept inside the object's alpha
// (inner), outside it (outer), or everywhere (full); then under the object, over it, or alone.
enum class Reach { inner, outer, full };

void combine(pixman_image_t* image, pixman_image_t* effect, Reach reach, const swf::ShadowStyle& style) {
    if (reach == Reach::inner) composite(PIXMAN_OP_IN_REVERSE, image, effect);
    if (reach == Reach::outer && style.knockout) composite(PIXMAN_OP_OUT_REVERSE, image, effect);
    if (style.knockout || !style.composite_source) {
        composite(PIXMAN_OP_SRC, effect, image);
    } else if (reach == Reach::outer) { // under the object
        composite(PIXMAN_OP_OVER, image, effect);
        composite(PIXMAN_OP_SRC, effect, image);
    } else { // over it
        composite(PIXMAN_OP_OVER, effect, image);
    }
}

// Fills an effect image by the ramp index `index_at(blurred alpha, offset, strength, x, y)` gives each
// pixel, and combines it with the object.
template <class IndexAt>
void draw_effect(pixman_image_t* image, const swf::ShadowStyle& style, double scale, const ColorRamp& ramp,
                 Reach reach, IndexAt index_at) {
    int width = image_width(image), height = image_height(image);
    ImagePtr effect = make_image(width, height);
    if (!effect) return;
    Plane blurred = blurred_alpha(image, style, scale);
    Offset off = offset_of(style, scale);
    double strength = strength_of(style);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image_row(effect.get(), y);
        for (int x = 0; x < width; ++x)
            row[x] = ramp[std::clamp(index_at(blurred, off, strength, x, y), 0, 255)];
    }
    combine(image, effect.get(), reach, style);
}

} // namespace

void apply_shadow(pixman_image_t* image, const swf::ShadowStyle& style, double scale, const ColorRamp& ramp) {
    draw_effect(image, style, scale, ramp, style.inner ? Reach::inner : Reach::outer,
                [inner = style.inner](const Plane& blurred, Offset off, double strength, int x, int y) {
                    double v = blurred.sample(x - off.x, y - off.y);
                    return ramp_index((inner ? 1.0 - v : v) * strength);
                });
}

void apply_bevel(pixman_image_t* image, const swf::ShadowStyle& style, double scale, const ColorRamp& ramp) {
    Reach reach = style.on_top ? Reach::full : style.inner ? Reach::inner : Reach::outer;
    draw_effect(image, style, scale, ramp, reach,
                [](const Plane& blurred, Offset off, double strength, int x, int y) {
                    // Lit where the object lies further along the offset than against it.
                    double v = (blurred.sample(x + off.x, y + off.y) - blurred.sample(x - off.x, y - off.y)) *
                               strength;
                    return int(std::lround(127.5 - std::clamp(v, -1.0, 1.0) * 127.5));
                });
}

} // namespace mv::engine::filters
