#include "filters/filter.h"
#include "filters/shadow.h"

namespace mv::engine::filters {

// A glow is a shadow that stays where the object is.
void apply(const swf::GlowFilter& filter, pixman_image_t* image, double scale) {
    swf::ShadowStyle style = filter.style;
    style.distance = 0;
    apply_shadow(image, style, scale, solid_ramp(filter.color));
}

} // namespace mv::engine::filters
