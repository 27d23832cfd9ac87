// Windowless rendering: the plug-in draws a dirty rectangle into the surface when it reports one, over the
// owner's background, or twice (over black and over white) to recover the alpha of a transparent stage.
#include "mv_driver_netscape.h"
#include "mv_surface_alpha.h"

#include <algorithm>

using namespace NetscapeDriverUnit;

namespace {
constexpr uint32_t OpaqueBlack = 0xFF000000u;
constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;
} // namespace

// One paint event for the drawable of the last window record, clipped to R.
void TmvFlashDriverNS::RenderInto(HDC DC, const TRect& R) {
    const int saved = SaveDC(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    SendEvent(WM_PAINT, 0, 0);
    RestoreDC(DC, saved);
}

// The window record's drawable becomes DC; the rest of it stays.
void TmvFlashDriverNS::SetDrawable(HDC DC) {
    FWindow.window = DC;
    if (PluginFuncs.setwindow) PluginResult = PluginFuncs.setwindow(&FInstance, &FWindow);
}

void TmvFlashDriverNS::PaintRect(const NPRect& Rect) {
    if (!IsAvailable()) return;
    const TRect r{Rect.left, Rect.top, std::min<LONG>(Rect.right, FWidth),
                  std::min<LONG>(Rect.bottom, FHeight)};
    std::shared_ptr<bool> alive = FAlive;
    if (FDC && r.left < r.right && r.top < r.bottom) {
        if (!FAlphaBits) {
            if (FOnPaintBackground) FOnPaintBackground(this, r);
            if (!*alive) return;
            if (FDC) RenderInto(FDC, r);
        } else {
            FillPixels(FBits, FWidth, FHeight, r.left, r.top, r.right, r.bottom, OpaqueBlack);
            SetDrawable(FDC);
            if (*alive && FDC) RenderInto(FDC, r);
            if (!*alive || !FAlphaBits) return;
            FillPixels(FAlphaBits, FWidth, FHeight, r.left, r.top, r.right, r.bottom, OpaqueWhite);
            SetDrawable(FAlphaDC);
            if (*alive && FAlphaDC) RenderInto(FAlphaDC, r);
            if (!*alive) return;
            if (FBits && FAlphaBits) DeriveTransparentAlpha(FBits, FAlphaBits, FWidth, r);
        }
        if (!*alive) return;
    }
    if (FOnUpdateRect) FOnUpdateRect(this, r);
    if (*alive && FUpdateRects) DrawUpdateRect(r);
}
