/*
 * Blurs the image with box radii worked out from the filter's sizes in device pixels, in at most
 * 15 passes.
 */
#include "filters/box_blur.h"
#include "filters/filter.h"

#include <algorithm>

namespace mv::engine::filters {

void apply(const swf::BlurFilter& filter, pixman_image_t* image, double scale) {
    box_blur(image, box_radius(filter.blur_x * scale), box_radius(filter.blur_y * scale),
             std::clamp(filter.passes, 0, 15));
}

} // namespace mv::engine::filters
