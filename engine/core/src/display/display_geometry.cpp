#include "mv/engine/display_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mv::engine {

swf::ColorTransform combine(const swf::ColorTransform& outer, const swf::ColorTransform& inner) {
    auto term = [](long v) { return std::int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); };
    auto mult = [&](int o, int i) { return term((long(o) * i) >> 8); };
    auto add = [&](int o_mult, int i_add, int o_add) { return term(((long(i_add) * o_mult) >> 8) + o_add); };
    swf::ColorTransform c;
    c.r_mult = mult(outer.r_mult, inner.r_mult);
    c.g_mult = mult(outer.g_mult, inner.g_mult);
    c.b_mult = mult(outer.b_mult, inner.b_mult);
    c.a_mult = mult(outer.a_mult, inner.a_mult);
    c.r_add = add(outer.r_mult, inner.r_add, outer.r_add);
    c.g_add = add(outer.g_mult, inner.g_add, outer.g_add);
    c.b_add = add(outer.b_mult, inner.b_add, outer.b_add);
    c.a_add = add(outer.a_mult, inner.a_add, outer.a_add);
    return c;
}

std::optional<swf::Rect> character_bounds(const swf::Movie& movie, swf::CharacterId id) {
    if (const auto* shape = movie.find<swf::Shape>(id)) return shape->bounds;
    if (const auto* morph = movie.find<swf::MorphShape>(id)) {
        const swf::Rect& a = morph->start_bounds;
        const swf::Rect& b = morph->end_bounds;
        return swf::Rect{std::min(a.x_min, b.x_min), std::max(a.x_max, b.x_max), std::min(a.y_min, b.y_min),
                         std::max(a.y_max, b.y_max)};
    }
    return std::nullopt;
}

PixelRect device_bounds(const swf::Rect& rect, const swf::Matrix& m, int margin) {
    // SWF allows min > max in a malformed record; order the corners rather than trust them.
    double x0 = std::min(rect.x_min, rect.x_max), x1 = std::max(rect.x_min, rect.x_max);
    double y0 = std::min(rect.y_min, rect.y_max), y1 = std::max(rect.y_min, rect.y_max);
    swf::Point corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const swf::Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // A zero-area shape (a lone horizontal line) still paints its pen.
    return pixel_rect_covering(left - margin, top - margin, right + margin, bottom + margin);
}

} // namespace mv::engine
