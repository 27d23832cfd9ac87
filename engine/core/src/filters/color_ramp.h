#pragma once
// The colours of a shadow-like filter's effect by its strength at a pixel, as 256 premultiplied colours:
// glows and shadows run from nothing (0) to their colour (255); bevels from the highlight (0) through
// nothing (128) to the shadow (255).

#include "mv/swf/filter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mv::engine::filters {

using ColorRamp = std::array<std::uint32_t, 256>;

ColorRamp solid_ramp(swf::Rgba color);
// Stops interpolate in straight colour; before the first stop and after the last their colours hold.
// No stops: nothing anywhere.
ColorRamp gradient_ramp(const std::vector<swf::GradientStop>& stops);

} // namespace mv::engine::filters
