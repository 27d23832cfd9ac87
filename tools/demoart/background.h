// The demo window's background picture: a brick wall with a bottle shelf behind a wooden bar counter,
// lit warmly by a pendant lamp. The form shows it unscaled from its top-left corner beside the side
// panel, with the beer movie over it, so the scene is composed around where that glass stands.
#pragma once

#include "surface.h"

namespace mv::demoart {

inline constexpr int background_width = 1443;
inline constexpr int background_height = 915;
inline constexpr int background_jpeg_quality = 88;

// The whole picture, opaque, the same pixels on every run.
Surface draw_background();

} // namespace mv::demoart
