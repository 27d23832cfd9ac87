// Small drawing helpers shared by the pictures: colours in 0..255 components, gradient stops, shapes.
#pragma once

#include <cairo.h>

namespace mv::demoart {

struct Rgb {
    int r = 0, g = 0, b = 0;
    // Every component multiplied by `factor` (darker below 1, lighter above), clamped to 0..255.
    Rgb scaled(double factor) const;
};

void set_source(cairo_t* cr, Rgb color, double alpha = 1.0);
void add_stop(cairo_pattern_t* pattern, double offset, Rgb color, double alpha = 1.0);
void rounded_rectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

} // namespace mv::demoart
