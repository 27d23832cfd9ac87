// The wooden bar counter: a grained top seen at a low angle, a rounded front edge, a front of vertical
// planks, and a brass foot rail.
#include "bar_scene.h"
#include "paint.h"
#include "surface.h"

#include <cmath>
#include <numbers>

namespace mv::demoart {

namespace {

constexpr Rgb top_wood{150, 92, 50};
constexpr Rgb front_wood{96, 56, 30};
constexpr Rgb grain{60, 32, 14};
constexpr double plank_width = 88;

// Wavy lines along one axis: the grain of a board, clipped by the caller to the board.
// `along_x` runs the lines across the width (counter top), otherwise down the height (planks).
void draw_grain(cairo_t* cr, Random& random, int count, double from, double to, double length, bool along_x) {
    for (int i = 0; i < count; ++i) {
        const double base = random.uniform(from, to);
        const double amplitude = random.uniform(0.4, 1.8), wavelength = random.uniform(90, 420);
        const double phase = random.uniform(0, 2 * std::numbers::pi);
        set_source(cr, grain, random.uniform(0.06, 0.18));
        cairo_set_line_width(cr, random.uniform(0.6, 1.5));
        for (double t = 0; t <= length + 8; t += 8) {
            const double offset = base + amplitude * std::sin(phase + 2 * std::numbers::pi * t / wavelength);
            const double x = along_x ? t : offset, y = along_x ? offset : t;
            if (t == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    }
}

void draw_counter_top(cairo_t* cr, const BarLayout& at, Random& random) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, at.wall_bottom, at.width, at.counter_edge_top - at.wall_bottom);
    cairo_clip(cr);
    // The far side of the top is darker: less light reaches it and it is seen more edge-on.
    Pattern top(cairo_pattern_create_linear(0, at.wall_bottom, 0, at.counter_edge_top));
    add_stop(top.get(), 0, top_wood.scaled(0.62));
    add_stop(top.get(), 1, top_wood);
    cairo_set_source(cr, top.get());
    cairo_paint(cr);
    draw_grain(cr, random, 46, at.wall_bottom + 2, at.counter_edge_top - 2, at.width, true);
    // Where the top meets the wall.
    Pattern seam(cairo_pattern_create_linear(0, at.wall_bottom, 0, at.wall_bottom + 6));
    add_stop(seam.get(), 0, {0, 0, 0}, 0.5);
    add_stop(seam.get(), 1, {0, 0, 0}, 0);
    cairo_set_source(cr, seam.get());
    cairo_paint(cr);
    cairo_restore(cr);

    // The rounded front edge catches the light along its upper half.
    Pattern edge(cairo_pattern_create_linear(0, at.counter_edge_top, 0, at.counter_front_top));
    add_stop(edge.get(), 0, top_wood.scaled(1.25));
    add_stop(edge.get(), 0.35, top_wood);
    add_stop(edge.get(), 1, top_wood.scaled(0.42));
    cairo_set_source(cr, edge.get());
    cairo_rectangle(cr, 0, at.counter_edge_top, at.width, at.counter_front_top - at.counter_edge_top);
    cairo_fill(cr);
}

void draw_counter_front(cairo_t* cr, const BarLayout& at, Random& random) {
    const double height = at.height - at.counter_front_top;
    for (double x = 0; x < at.width; x += plank_width) {
        const Rgb color = front_wood.scaled(random.uniform(0.85, 1.12));
        cairo_save(cr);
        cairo_rectangle(cr, x, at.counter_front_top, plank_width, height);
        cairo_clip(cr);
        // Each plank is slightly convex: darker towards its grooves.
        Pattern plank(cairo_pattern_create_linear(x, 0, x + plank_width, 0));
        add_stop(plank.get(), 0, color.scaled(0.7));
        add_stop(plank.get(), 0.45, color.scaled(1.05));
        add_stop(plank.get(), 1, color.scaled(0.72));
        cairo_set_source(cr, plank.get());
        cairo_paint(cr);
        draw_grain(cr, random, 7, x + 4, x + plank_width - 4, at.height, false);
        cairo_restore(cr);
        set_source(cr, {30, 16, 8});
        cairo_rectangle(cr, x, at.counter_front_top, 2, height);
        cairo_fill(cr);
    }
    // The counter top's overhang shades the front's upper part; the recessed plinth shades the bottom.
    Pattern shade(cairo_pattern_create_linear(0, at.counter_front_top, 0, at.height));
    add_stop(shade.get(), 0, {0, 0, 0}, 0.6);
    add_stop(shade.get(), 30 / height, {0, 0, 0}, 0);
    add_stop(shade.get(), 1 - 50 / height, {0, 0, 0}, 0);
    add_stop(shade.get(), 1 - 36 / height, {0, 0, 0}, 0.55);
    add_stop(shade.get(), 1, {0, 0, 0}, 0.7);
    cairo_set_source(cr, shade.get());
    cairo_rectangle(cr, 0, at.counter_front_top, at.width, height);
    cairo_fill(cr);
}

// A horizontal moulding across the planks: a rounded strip, lit from above.
void draw_moulding(cairo_t* cr, const BarLayout& at, double top, double height) {
    Pattern strip(cairo_pattern_create_linear(0, top, 0, top + height));
    add_stop(strip.get(), 0, front_wood.scaled(1.3));
    add_stop(strip.get(), 0.4, front_wood);
    add_stop(strip.get(), 1, front_wood.scaled(0.45));
    cairo_set_source(cr, strip.get());
    cairo_rectangle(cr, 0, top, at.width, height);
    cairo_fill(cr);
}

void draw_foot_rail(cairo_t* cr, const BarLayout& at) {
    constexpr double radius = 9;
    constexpr Rgb brass{200, 150, 60};
    const double y = at.foot_rail_y;
    // Its shadow on the planks, then the brackets behind it, then the tube.
    Pattern shadow(cairo_pattern_create_linear(0, y, 0, y + 3 * radius));
    add_stop(shadow.get(), 0, {0, 0, 0}, 0.5);
    add_stop(shadow.get(), 1, {0, 0, 0}, 0);
    cairo_set_source(cr, shadow.get());
    cairo_rectangle(cr, 0, y, at.width, 3 * radius);
    cairo_fill(cr);
    for (double x = 150; x < at.width; x += 300) {
        set_source(cr, brass.scaled(0.55));
        cairo_arc(cr, x, y, radius + 5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    Pattern tube(cairo_pattern_create_linear(0, y - radius, 0, y + radius));
    add_stop(tube.get(), 0, brass.scaled(0.6));
    add_stop(tube.get(), 0.3, {250, 222, 140});
    add_stop(tube.get(), 0.55, brass);
    add_stop(tube.get(), 1, brass.scaled(0.42));
    cairo_set_source(cr, tube.get());
    cairo_rectangle(cr, 0, y - radius, at.width, 2 * radius);
    cairo_fill(cr);
}

} // namespace

void draw_bar_counter(cairo_t* cr, const BarLayout& at, Random& random) {
    cairo_save(cr);
    draw_counter_top(cr, at, random);
    draw_counter_front(cr, at, random);
    draw_moulding(cr, at, at.counter_front_top + 16, 10);
    draw_moulding(cr, at, at.foot_rail_y - 90, 10);
    draw_foot_rail(cr, at);
    cairo_restore(cr);
}

} // namespace mv::demoart
