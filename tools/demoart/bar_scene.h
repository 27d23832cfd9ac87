// The parts of the background picture and the layout they share. Picture coordinates are pixels from
// the top-left corner. At the window's designed size the picture's top-left 527 x 373 pixels are
// visible, and the movie's glass stands near x = 265 with its foot on the counter near y = 303.
#pragma once

#include "random.h"

#include <cairo.h>

namespace mv::demoart {

struct BarLayout {
    double width = 0, height = 0;
    double wall_bottom = 272;       // where the counter's top surface starts, seen from the front
    double counter_edge_top = 318;  // the rounded front edge of the counter top
    double counter_front_top = 332; // the panelled front of the counter
    double shelf_top = 128;         // the bottle shelf on the wall
    double shelf_thickness = 9;
    double lamp_x = 265, lamp_bottom = 54; // the pendant lamp right above the glass
    double foot_rail_y = 820;
};

void draw_brick_wall(cairo_t* cr, const BarLayout& at, Random& random);
void draw_bottle_shelf(cairo_t* cr, const BarLayout& at, Random& random);
void draw_bar_counter(cairo_t* cr, const BarLayout& at, Random& random);
// The lamp's and ceiling spots' warm light on wall and counter, then the lamp itself.
void draw_lighting(cairo_t* cr, const BarLayout& at);
// Light falling off away from the glass, darkest in the far corners.
void draw_vignette(cairo_t* cr, const BarLayout& at);

} // namespace mv::demoart
