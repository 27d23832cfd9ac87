// The alpha of a transparent background, recovered from two renderings of the same rectangle: one over
// opaque black on the main surface, one over opaque white on the alpha surface. Both drivers use it.
#pragma once

#include "mv_flash_driver.h"

// For every pixel of R (inside a Width-pixel-wide surface): B on Main, W on Alpha; d = W.red - B.red and
// a = 255 - d, both wrapping in 8 bits. a = 0 leaves B all zero; otherwise B's alpha becomes a and its
// colour bytes are scaled by a / 255 once more, to the nearest integer. Alpha keeps what it holds.
void DeriveTransparentAlpha(uint32_t* Main, const uint32_t* Alpha, int32_t Width, const TRect& R);
