#include "filters/filter.h"
#include "filters/filter_image.h"
#include "filters/shadow.h"

namespace mv::engine::filters {

// A bevel is a gradient bevel fading from the highlight to nothing on the flat, then up to the shadow,
// each in its own colour.
void apply(const swf::BevelFilter& filter, pixman_image_t* image, double scale) {
    ColorRamp ramp;
    const swf::Rgba& lit = filter.highlight;
    const swf::Rgba& dark = filter.shadow;
    for (int i = 0; i < 256; ++i) {
        if (i < 128)
            ramp[i] = premultiplied(lit.r, lit.g, lit.b, lit.a * (128 - i) / 128.0);
        else
            ramp[i] = premultiplied(dark.r, dark.g, dark.b, dark.a * (i - 128) / 127.0);
    }
    apply_bevel(image, filter.style, scale, ramp);
}

} // namespace mv::engine::filters
