/*
 * Converts 0..255 colours to the 0..1 fractions cairo takes, scales them, and builds
 * rounded-rectangle paths. The rectangle helper only adds to the path; filling or stroking is left
 * to the caller.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mv::demoart {

namespace {

// Rounds first and clamps after: 120 * 1.35 gives 162, while 250 * 1.12 = 280 becomes 255.
int scale_component(int value, double factor) {
    return std::clamp(int(std::lround(value * factor)), 0, 255);
}

} // namespace

Rgb Rgb::scaled(double factor) const {
    return {scale_component(r, factor), scale_component(g, factor), scale_component(b, factor)};
}

void set_source(cairo_t* cr, Rgb color, double alpha) {
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, alpha);
}

void add_stop(cairo_pattern_t* pattern, double offset, Rgb color, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                                      alpha);
}

void rounded_rectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    constexpr double quarter = std::numbers::pi / 2;
    // Without a new sub-path, the first arc would be joined by a line to any current point.
    cairo_new_sub_path(cr);
    // Starts at the top right corner and goes clockwise on screen; cairo_arc draws the straight
    // sides itself by joining each arc to the previous one.
    cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, quarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

} // namespace mv::demoart
