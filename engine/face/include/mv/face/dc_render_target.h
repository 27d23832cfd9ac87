#pragma once
// A device context as the engine's render target: the pixels of the bitmap selected into it, drawn in
// place, limited to the DC's visible region and offset by its origin.

#include "mv/engine/render_target.h"
#include "win/gdi.h"

#include <optional>

namespace mv::face {

// The target for `dc`, or nothing when the DC has no pixels or nothing of it is visible (an empty clip).
std::optional<engine::RenderTarget> dc_render_target(HDC dc);

} // namespace mv::face
