#include "mv/face/dc_render_target.h"

namespace mv::face {

std::optional<engine::RenderTarget> dc_render_target(HDC dc) {
    MvDCPixels pixels;
    if (!MvGetDCPixels(dc, &pixels) || !pixels.bits) return std::nullopt;
    engine::RenderTarget target;
    target.pixels = reinterpret_cast<uint32_t*>(pixels.bits);
    target.stride = pixels.stride;
    target.width = pixels.width;
    target.height = pixels.height;
    target.origin_x = pixels.origin.x;
    target.origin_y = pixels.origin.y;
    // The DC reports its visible rectangles; none at all means nothing may be drawn, whereas the
    // engine reads an empty clip list as the whole surface.
    for (const RECT& r : pixels.clip) {
        engine::PixelRect rect{r.left, r.top, r.right, r.bottom};
        if (!rect.empty()) target.clip.push_back(rect);
    }
    if (target.clip.empty() || !target.valid()) return std::nullopt;
    return target;
}

} // namespace mv::face
