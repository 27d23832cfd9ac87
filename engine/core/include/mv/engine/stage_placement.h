#pragma once
// How the stage sits in the host's object rectangle: the player's default "show all" mode scales it
// uniformly to fit, centred. Everything is drawn in twips through this mapping.

#include "mv/engine/render_rect.h"

namespace mv::engine {

struct StagePlacement {
    double scale = 1.0;    // device pixels per stage pixel (a stage pixel is 20 twips)
    double offset_x = 0.0; // logical position of the stage's top-left corner
    double offset_y = 0.0;

    // Fits a stage of stage_width x stage_height twips into `object_rect` (logical pixels).
    // A degenerate stage or rectangle yields scale 0 (nothing drawn).
    static StagePlacement show_all(const PixelRect& object_rect, double stage_width_twips,
                                   double stage_height_twips);

    double twips_to_x(double twips_x) const { return offset_x + twips_x * scale / 20.0; }
    double twips_to_y(double twips_y) const { return offset_y + twips_y * scale / 20.0; }
    bool operator==(const StagePlacement&) const = default;
};

} // namespace mv::engine
