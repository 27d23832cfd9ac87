// The wall behind the counter: bricks in running bond, each a slightly different shade, on mortar,
// darkening towards the ceiling.
#include "bar_scene.h"
#include "paint.h"
#include "surface.h"

namespace mv::demoart {

namespace {

constexpr double brick_width = 58, brick_height = 22, joint = 4;
constexpr Rgb mortar{80, 68, 58};
constexpr Rgb brick{132, 62, 46};

void draw_brick(cairo_t* cr, double x, double y, Rgb color) {
    // Lit from above: a lighter top edge, a darker bottom one.
    Pattern shade(cairo_pattern_create_linear(0, y, 0, y + brick_height));
    add_stop(shade.get(), 0, color.scaled(1.12));
    add_stop(shade.get(), 0.5, color);
    add_stop(shade.get(), 1, color.scaled(0.78));
    cairo_set_source(cr, shade.get());
    rounded_rectangle(cr, x, y, brick_width, brick_height, 2.5);
    cairo_fill(cr);
}

} // namespace

void draw_brick_wall(cairo_t* cr, const BarLayout& at, Random& random) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, at.width, at.wall_bottom);
    cairo_clip(cr);
    set_source(cr, mortar);
    cairo_paint(cr);

    for (int row = 0; row * (brick_height + joint) < at.wall_bottom; ++row) {
        const double y = row * (brick_height + joint) + joint / 2;
        const double first_x = row % 2 ? -(brick_width + joint) / 2 : joint / 2;
        for (double x = first_x; x < at.width; x += brick_width + joint) {
            const double tone = random.uniform(0.82, 1.1);
            const Rgb color{int(brick.r * tone + random.uniform(-8, 8)),
                            int(brick.g * tone + random.uniform(-6, 6)), int(brick.b * tone)};
            draw_brick(cr, x, y, color);
        }
    }

    // The ceiling's shadow at the top, and a little where the wall meets the counter.
    Pattern shadow(cairo_pattern_create_linear(0, 0, 0, at.wall_bottom));
    add_stop(shadow.get(), 0, {0, 0, 0}, 0.5);
    add_stop(shadow.get(), 0.45, {0, 0, 0}, 0);
    add_stop(shadow.get(), 0.85, {0, 0, 0}, 0);
    add_stop(shadow.get(), 1, {0, 0, 0}, 0.3);
    cairo_set_source(cr, shadow.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace mv::demoart
