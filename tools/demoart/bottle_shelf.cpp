// A wooden shelf along the wall with a row of bottles of assorted shapes and colours; the space under
// the lamp stays clear so the light on the bricks shows.
#include "bar_scene.h"
#include "paint.h"
#include "surface.h"

#include <array>
#include <cmath>

namespace mv::demoart {

namespace {

constexpr std::array<Rgb, 5> glass_colors{
    {{46, 96, 52}, {104, 58, 24}, {150, 90, 30}, {40, 62, 110}, {176, 192, 182}}};
constexpr Rgb shelf_wood{120, 74, 40};

// x is the centre line and bottom the y of the base. As y grows downwards, higher parts are found
// by subtracting from bottom.
struct Bottle {
    double x, bottom, height, width;
    Rgb color;
    bool labelled;
};

// The outline: a straight body, rounded shoulders, a narrow neck.
void bottle_path(cairo_t* cr, const Bottle& b) {
    const double half = b.width / 2, neck = b.width * 0.16;
    // A bottle 80 high standing at 128 has its shoulders at 80, the neck's start at 64 and its top
    // at 48.
    const double shoulder = b.bottom - b.height * 0.6, neck_start = b.bottom - b.height * 0.8;
    const double top = b.bottom - b.height;
    cairo_move_to(cr, b.x - half, b.bottom - 2);
    cairo_line_to(cr, b.x - half, shoulder);
    // The first control point lies straight above the body's side and the second straight below
    // the neck's, so the curve joins both lines without a corner.
    cairo_curve_to(cr, b.x - half, shoulder - b.height * 0.12, b.x - neck, neck_start + b.height * 0.06,
                   b.x - neck, neck_start);
    cairo_line_to(cr, b.x - neck, top);
    cairo_line_to(cr, b.x + neck, top);
    cairo_line_to(cr, b.x + neck, neck_start);
    cairo_curve_to(cr, b.x + neck, neck_start + b.height * 0.06, b.x + half, shoulder - b.height * 0.12,
                   b.x + half, shoulder);
    cairo_line_to(cr, b.x + half, b.bottom - 2);
    cairo_curve_to(cr, b.x + half, b.bottom, b.x - half, b.bottom, b.x - half, b.bottom - 2);
    cairo_close_path(cr);
}

void draw_bottle(cairo_t* cr, const Bottle& b) {
    // Round glass: dark at both sides, brightest a little left of the middle.
    Pattern body(cairo_pattern_create_linear(b.x - b.width / 2, 0, b.x + b.width / 2, 0));
    // Alpha stays below 1 so that a little of the bricks shows through, slightly more in the
    // middle than at the sides.
    add_stop(body.get(), 0, b.color.scaled(0.4), 0.95);
    add_stop(body.get(), 0.35, b.color.scaled(1.1), 0.9);
    add_stop(body.get(), 0.7, b.color.scaled(0.8), 0.9);
    add_stop(body.get(), 1, b.color.scaled(0.35), 0.95);
    cairo_set_source(cr, body.get());
    bottle_path(cr, b);
    cairo_fill(cr);

    // The same 0.6 as in bottle_path; the label and the stripe are placed from it, so the two must
    // change together.
    const double shoulder = b.bottom - b.height * 0.6;
    if (b.labelled) {
        set_source(cr, {226, 212, 178}, 0.85);
        // The label covers the span from 0.46 to 0.24 of the height above the base. That is within
        // the straight body, so a plain rectangle fits the outline.
        cairo_rectangle(cr, b.x - b.width / 2, shoulder + b.height * 0.14, b.width, b.height * 0.22);
        cairo_fill(cr);
    }
    // A reflection stripe down the body.
    Pattern shine(cairo_pattern_create_linear(0, shoulder, 0, b.bottom));
    add_stop(shine.get(), 0, {255, 255, 255}, 0.35);
    add_stop(shine.get(), 1, {255, 255, 255}, 0);
    cairo_set_source(cr, shine.get());
    cairo_rectangle(cr, b.x - b.width * 0.3, shoulder + 3, 2.5, b.height * 0.5);
    cairo_fill(cr);
    // The cap.
    set_source(cr, {58, 48, 40});
    // A little wider than the neck (0.36 of the width against 0.32), starting 3 pixels above the
    // top and overlapping the glass by 2.
    cairo_rectangle(cr, b.x - b.width * 0.18, b.bottom - b.height - 3, b.width * 0.36, 5);
    cairo_fill(cr);
}

void draw_shelf(cairo_t* cr, const BarLayout& at) {
    const double bottom = at.shelf_top + at.shelf_thickness;
    // Its shadow on the bricks below.
    Pattern shadow(cairo_pattern_create_linear(0, bottom, 0, bottom + 20));
    add_stop(shadow.get(), 0, {0, 0, 0}, 0.45);
    add_stop(shadow.get(), 1, {0, 0, 0}, 0);
    cairo_set_source(cr, shadow.get());
    cairo_rectangle(cr, 0, bottom, at.width, 20);
    cairo_fill(cr);

    Pattern plank(cairo_pattern_create_linear(0, at.shelf_top, 0, bottom));
    add_stop(plank.get(), 0, shelf_wood.scaled(1.35));
    add_stop(plank.get(), 0.3, shelf_wood);
    add_stop(plank.get(), 1, shelf_wood.scaled(0.6));
    cairo_set_source(cr, plank.get());
    cairo_rectangle(cr, 0, at.shelf_top, at.width, at.shelf_thickness);
    cairo_fill(cr);
}

} // namespace

void draw_bottle_shelf(cairo_t* cr, const BarLayout& at, Random& random) {
    // With the lamp at 265 the gap runs from 203 to 327.
    const double clear_from = at.lamp_x - 62, clear_to = at.lamp_x + 62;
    for (double x = 22; x < at.width - 14;) {
        const double width = random.uniform(16, 26);
        // The members are initialized in the order written, so the generator is asked for height,
        // colour and label in that order, after the width. Reordering these calls would change the
        // picture for the same seed.
        const Bottle bottle{.x = x + width / 2,
                            .bottom = at.shelf_top,
                            .height = random.uniform(56, 90),
                            .width = width,
                            .color = glass_colors[random.next() % glass_colors.size()],
                            .labelled = random.uniform(0, 1) < 0.6};
        // A bottle that would touch the gap is skipped only after its numbers are drawn, so moving
        // the gap does not alter the bottles elsewhere in the row.
        if (x + width < clear_from || x > clear_to) draw_bottle(cr, bottle);
        x += width + random.uniform(8, 22);
    }
    draw_shelf(cr, at);
}

} // namespace mv::demoart
