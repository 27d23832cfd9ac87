/*
 * Draws a drop shadow by giving the shared shadow routine a one-colour ramp.
 */
#include "filters/filter.h"
#include "filters/shadow.h"

namespace mv::engine::filters {

void apply(const swf::DropShadowFilter& filter, pixman_image_t* image, double scale) {
    apply_shadow(image, filter.style, scale, solid_ramp(filter.color));
}

} // namespace mv::engine::filters
