#pragma once
// What drop shadows, glows and bevels share: the object's alpha blurred, moved by the style's offset,
// turned into colour through a ramp and combined with the object (inner, knockout, hidden object).

#include "filters/color_ramp.h"
#include "filters/filter_image.h"
#include "mv/swf/filter.h"

namespace mv::engine::filters {

// Shadows and glows: the ramp index is the shadow's strength at the pixel (0..255).
void apply_shadow(pixman_image_t* image, const swf::ShadowStyle& style, double scale, const ColorRamp& ramp);
// Bevels: the ramp index runs from 0 where the lit side of an edge is strongest, through 128 where the
// edge is flat, to 255 on the shaded side.
void apply_bevel(pixman_image_t* image, const swf::ShadowStyle& style, double scale, const ColorRamp& ramp);

} // namespace mv::engine::filters
