#pragma once
// The blur every blurring filter is made of: a box average `2 * radius + 1` pixels wide along each axis,
// run `passes` times (more passes approach a gaussian). Pixels outside count as transparent.

#include "filters/filter_image.h"

namespace mv::engine::filters {

// The radius of the box for a blur size in pixels: blurs under 2 pixels leave the picture as it is.
int box_radius(double blur);

// Blurs the values of a plane in place.
void box_blur(Plane& plane, int radius_x, int radius_y, int passes);
// Blurs every channel of a premultiplied image in place.
void box_blur(pixman_image_t* image, int radius_x, int radius_y, int passes);

} // namespace mv::engine::filters
