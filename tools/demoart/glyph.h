// The "Open..." button's glyph: a small open folder on a background colour the button treats as
// transparent (a glyph's bottom-left pixel names its transparent colour).
#pragma once

#include "paint.h"
#include "surface.h"

namespace mv::demoart {

inline constexpr int glyph_size = 24;
// The side panel's own grey, so the folder's anti-aliased edges blend into what shows around it.
inline constexpr Rgb glyph_transparent_color{74, 74, 74};

Surface draw_open_folder_glyph();

} // namespace mv::demoart
