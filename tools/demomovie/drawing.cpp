#include "drawing.h"

#include "mv/swf/shape_builder.h"

#include <cmath>
#include <numbers>

namespace mv::demomovie {

using swf::Rect;
using swf::Rgba;
using swf::ShapeBuilder;

double GlassGeometry::half_width_at(double y) const {
    double t = (base_y - y) / (base_y - rim_y);
    return base_half_width + (rim_half_width - base_half_width) * t;
}

swf::Twips px(double pixels) {
    return static_cast<swf::Twips>(std::lround(pixels * swf::twips_per_pixel));
}

namespace {

Rect px_rect(double left, double top, double right, double bottom) {
    return {px(left), px(right), px(top), px(bottom)};
}

// The glass's inside outline, clockwise on screen so the fill lies inside (fill1).
void trapezoid(ShapeBuilder& b, double top, double bottom, std::uint32_t fill, std::uint32_t line = 0) {
    const double cx = glass.center_x;
    const double top_half = glass.half_width_at(top), bottom_half = glass.half_width_at(bottom);
    b.fill0(0).fill1(fill).line(line).move_to(px(cx - top_half), px(top));
    b.line_to(px(cx + top_half), px(top));
    b.line_to(px(cx + bottom_half), px(bottom));
    b.line_to(px(cx - bottom_half), px(bottom));
    b.line_to(px(cx - top_half), px(top));
}

} // namespace

swf::Shape beer_shape(swf::CharacterId id) {
    ShapeBuilder b(id);
    const Rect box = px_rect(glass.center_x - glass.rim_half_width, glass.rim_y,
                             glass.center_x + glass.rim_half_width, glass.base_y);
    // Rotated a quarter turn, the gradient runs from the rim (ratio 0) down to the base (255).
    auto amber = b.add_fill(swf::linear_gradient(
        {{0, {255, 214, 90, 225}}, {120, {240, 160, 30, 230}}, {255, {170, 85, 10, 240}}},
        swf::gradient_box(box, std::numbers::pi / 2)));
    trapezoid(b, glass.rim_y, glass.base_y, amber);
    return b.build();
}

swf::Shape fill_mask_shape(swf::CharacterId id) {
    ShapeBuilder b(id);
    const double half = glass.rim_half_width + 10;
    b.rect(px_rect(glass.center_x - half, 0, glass.center_x + half, glass.base_y - glass.rim_y + 10),
           b.add_solid_fill({0, 0, 0, 255}));
    return b.build();
}

swf::Shape bubble_shape(swf::CharacterId id) {
    ShapeBuilder b(id);
    const double r = 5;
    auto shine = b.add_fill(swf::radial_gradient(
        {{0, {255, 255, 240, 230}}, {150, {255, 245, 200, 150}}, {255, {255, 240, 190, 0}}},
        swf::gradient_box(px_rect(-r, -r, r, r))));
    b.circle(0, 0, px(r), shine);
    return b.build();
}

swf::Shape foam_shape(swf::CharacterId id) {
    ShapeBuilder b(id);
    const double half = glass.rim_half_width + 4;
    // A flat base that sits on the beer, then puffs along its top, each a new layer above the last.
    auto cream = b.add_fill(
        swf::linear_gradient({{0, {255, 252, 240, 255}}, {255, {240, 225, 190, 245}}},
                             swf::gradient_box(px_rect(-half, -10, half, 12), std::numbers::pi / 2)));
    b.rect(px_rect(-half, -6, half, 12), cream);
    constexpr int puffs = 7;
    for (int i = 0; i < puffs; ++i) {
        const double x = -half + 12 + i * (2 * half - 24) / (puffs - 1);
        const double r = 13 + 4 * std::sin(i * 2.1);
        const double y = -6 - r * 0.35;
        b.new_styles();
        auto puff = b.add_fill(swf::radial_gradient(
            {{0, {255, 255, 252, 255}}, {200, {250, 243, 222, 255}}, {255, {228, 212, 175, 255}}},
            swf::gradient_box(px_rect(x - r * 1.2, y - r * 1.3, x + r * 0.8, y + r * 0.7))));
        b.circle(px(x), px(y), px(r), puff);
    }
    return b.build();
}

swf::Shape glass_shape(swf::CharacterId id) {
    ShapeBuilder b(id);
    const double wall = 4, cx = glass.center_x;
    auto edge = b.add_line(px(3), {205, 225, 245, 210});
    auto wash = b.add_solid_fill({210, 230, 255, 40});
    // The walls and the thick base, with a faint blue wash between them.
    trapezoid(b, glass.rim_y - 6, glass.base_y + 14, wash, edge);
    b.fill0(0).fill1(0).line(edge).move_to(px(cx - glass.base_half_width), px(glass.base_y));
    b.line_to(px(cx + glass.base_half_width), px(glass.base_y));
    // A highlight stripe down the left wall, fading in and out across its width.
    b.new_styles();
    const double top = glass.rim_y + 8, bottom = glass.base_y - 10;
    const double left_top = cx - glass.half_width_at(top) + wall + 6,
                 left_bottom = cx - glass.half_width_at(bottom) + wall + 6;
    auto shine = b.add_fill(swf::linear_gradient(
        {{0, {255, 255, 255, 0}}, {110, {255, 255, 255, 150}}, {255, {255, 255, 255, 0}}},
        swf::gradient_box(px_rect(left_bottom - 2, top, left_bottom + 14, bottom))));
    b.fill0(0).fill1(shine).move_to(px(left_top), px(top));
    b.line_to(px(left_top + 12), px(top));
    b.line_to(px(left_bottom + 12), px(bottom));
    b.line_to(px(left_bottom), px(bottom));
    b.line_to(px(left_top), px(top));
    return b.build();
}

swf::Shape shadow_shape(swf::CharacterId id) {
    ShapeBuilder b(id);
    const double rx = 110, ry = 16;
    auto shade = b.add_fill(swf::radial_gradient({{0, {0, 0, 0, 110}}, {255, {0, 0, 0, 0}}},
                                                 swf::gradient_box(px_rect(-rx, -ry, rx, ry))));
    // An ellipse from sixteen quadratic arcs (the builder's circle is round only), clockwise on screen.
    b.fill0(0).fill1(shade);
    constexpr int steps = 16;
    const double control = 1 / std::cos(std::numbers::pi / steps);
    b.move_to(px(rx), 0);
    for (int i = 1; i <= steps; ++i) {
        const double mid = (i - 0.5) * 2 * std::numbers::pi / steps, end = i * 2 * std::numbers::pi / steps;
        b.curve_to(px(rx * control * std::cos(mid)), px(ry * control * std::sin(mid)), px(rx * std::cos(end)),
                   px(ry * std::sin(end)));
    }
    return b.build();
}

} // namespace mv::demomovie
