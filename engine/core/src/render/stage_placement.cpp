#include "mv/engine/stage_placement.h"
#include "mv/engine/render_target.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {

StagePlacement StagePlacement::show_all(const PixelRect& object_rect, double stage_width_twips,
                                        double stage_height_twips) {
    StagePlacement p;
    p.offset_x = object_rect.left;
    p.offset_y = object_rect.top;
    double stage_w = stage_width_twips / 20.0, stage_h = stage_height_twips / 20.0;
    if (object_rect.empty() || !(stage_w > 0) || !(stage_h > 0) || !std::isfinite(stage_w + stage_h)) {
        p.scale = 0.0;
        return p;
    }
    p.scale = std::min(object_rect.width() / stage_w, object_rect.height() / stage_h);
    p.offset_x += (object_rect.width() - stage_w * p.scale) / 2.0;
    p.offset_y += (object_rect.height() - stage_h * p.scale) / 2.0;
    return p;
}

bool RenderTarget::valid() const {
    return pixels != nullptr && width > 0 && height > 0 && stride % 4 == 0 && stride / 4 >= width;
}

} // namespace mv::engine
