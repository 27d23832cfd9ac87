// Light in the bar: a pendant lamp over the glass with its glow on the bricks and a pool of light on
// the counter, dimmer ceiling spots further along the wall, and the fall-off towards the corners.
#include "bar_scene.h"
#include "paint.h"
#include "surface.h"

#include <numbers>

namespace mv::demoart {

namespace {

constexpr Rgb warm_light{255, 196, 120};

// Paints the whole clip area rather than a circle: past the radius a gradient goes on with its
// last stop, which is fully transparent here, so nothing changes there.
void glow(cairo_t* cr, double x, double y, double radius, double strength) {
    Pattern light(cairo_pattern_create_radial(x, y, 0, x, y, radius));
    add_stop(light.get(), 0, {255, 222, 160}, strength);
    add_stop(light.get(), 0.35, warm_light, strength * 0.45);
    add_stop(light.get(), 1, warm_light, 0);
    cairo_set_source(cr, light.get());
    cairo_paint(cr);
}

// An ellipse of light lying on the counter top (a circle seen at a low angle).
void light_pool(cairo_t* cr, const BarLayout& at, double x, double half_width, double strength) {
    const double y = (at.wall_bottom + at.counter_edge_top) / 2;
    // The default layout with half_width 230 gives 46 / 230 = 0.2. The pool is centred at y = 295
    // and reaches 46 pixels up and down, from 249 to 341.
    const double flatten = (at.counter_edge_top - at.wall_bottom) / half_width;
    cairo_save(cr);
    // The pool is taller than the counter top, so it is cut to the strip from wall_bottom to
    // counter_front_top. The clip is set before the transform because it is in picture
    // coordinates.
    cairo_rectangle(cr, 0, at.wall_bottom, at.width, at.counter_front_top - at.wall_bottom);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, flatten);
    // The radius is given in the scaled space, where the circle is still round; the scale turns it
    // into the ellipse.
    Pattern pool(cairo_pattern_create_radial(0, 0, 0, 0, 0, half_width));
    add_stop(pool.get(), 0, {255, 232, 186}, strength);
    add_stop(pool.get(), 1, {255, 232, 186}, 0);
    cairo_set_source(cr, pool.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

void draw_lamp(cairo_t* cr, const BarLayout& at) {
    const double x = at.lamp_x, shade_top = 18, bottom = at.lamp_bottom;
    set_source(cr, {24, 22, 20});
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, shade_top);
    cairo_stroke(cr);

    // A dark green enamelled cone, its underside glowing.
    Pattern shade(cairo_pattern_create_linear(x - 46, 0, x + 46, 0));
    add_stop(shade.get(), 0, {16, 34, 26});
    add_stop(shade.get(), 0.38, {58, 96, 74});
    add_stop(shade.get(), 0.55, {38, 70, 54});
    add_stop(shade.get(), 1, {12, 26, 20});
    cairo_set_source(cr, shade.get());
    cairo_move_to(cr, x - 14, shade_top);
    cairo_line_to(cr, x + 14, shade_top);
    // The two sides mirror each other around x, flaring from 14 pixels at the top to 46 at the
    // rim.
    cairo_curve_to(cr, x + 26, shade_top + 12, x + 42, bottom - 10, x + 46, bottom);
    cairo_line_to(cr, x - 46, bottom);
    cairo_curve_to(cr, x - 42, bottom - 10, x - 26, shade_top + 12, x - 14, shade_top);
    cairo_close_path(cr);
    cairo_fill(cr);

    cairo_save(cr);
    cairo_translate(cr, x, bottom);
    // Flattens the circle of radius 44 to about 7 pixels above and below the rim, 2 pixels
    // narrower than the shade on either side.
    cairo_scale(cr, 1, 0.16);
    Pattern bulb(cairo_pattern_create_radial(0, 0, 0, 0, 0, 44));
    add_stop(bulb.get(), 0, {255, 250, 230});
    add_stop(bulb.get(), 0.7, {255, 224, 160});
    add_stop(bulb.get(), 1, {255, 200, 120}, 0.6);
    cairo_set_source(cr, bulb.get());
    cairo_arc(cr, 0, 0, 44, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void draw_lighting(cairo_t* cr, const BarLayout& at) {
    cairo_save(cr);
    // The light goes on first and the lamp last, so the glow does not wash over the shade.
    glow(cr, at.lamp_x, at.lamp_bottom + 12, 380, 0.55);
    // The spots' centres lie above the picture, so only the lower part of each glow shows. Their x
    // values are repeated in the light_pool calls below and must match them.
    glow(cr, 880, -30, 420, 0.3);
    glow(cr, 1290, -30, 420, 0.3);
    light_pool(cr, at, at.lamp_x, 230, 0.45);
    light_pool(cr, at, 880, 260, 0.2);
    light_pool(cr, at, 1290, 260, 0.2);
    draw_lamp(cr, at);
    cairo_restore(cr);
}

void draw_vignette(cairo_t* cr, const BarLayout& at) {
    const double x = at.lamp_x, y = 190;
    // Offsets run from radius 170 to 1350, so 0.2 falls at 170 + 0.2 * 1180 = 406. Inside 170
    // nothing is darkened. In a 1443 x 915 picture the bottom right corner is about 1383 away and
    // gets the full 0.65.
    Pattern falloff(cairo_pattern_create_radial(x, y, 170, x, y, 1350));
    add_stop(falloff.get(), 0, {0, 0, 0}, 0);
    add_stop(falloff.get(), 0.2, {0, 0, 0}, 0.18);
    add_stop(falloff.get(), 1, {0, 0, 0}, 0.65);
    cairo_save(cr);
    cairo_set_source(cr, falloff.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace mv::demoart
