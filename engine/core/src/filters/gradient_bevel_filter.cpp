/*
 * Draws a bevel by giving the shared bevel routine a ramp made from the filter's stops.
 */
#include "filters/filter.h"
#include "filters/shadow.h"

namespace mv::engine::filters {

void apply(const swf::GradientBevelFilter& filter, pixman_image_t* image, double scale) {
    apply_bevel(image, filter.style, scale, gradient_ramp(filter.stops));
}

} // namespace mv::engine::filters
