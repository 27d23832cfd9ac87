// Windowless rendering: the control draws into the driver's surfaces whenever it reports an invalid
// rectangle, over the owner's background, or twice (over black and over white) to recover the alpha of a
// fully transparent background.
#include "mv_driver_activex.h"

#include <algorithm>

namespace {

constexpr uint32_t OpaqueBlack = 0xFF000000u;
constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;

uint32_t Red(uint32_t Pixel) {
    return (Pixel >> 16) & 0xFFu;
}

// MulDiv(C, A, 255) for bytes: the nearest integer, halves rounded up.
uint32_t Scale(uint32_t C, uint32_t A) {
    return (2 * C * A + 255) / 510;
}

// Every pixel of R: the main surface rendered over black (B), the alpha surface over white (W). Only the
// red channel decides the alpha; B's colour is scaled by it once more.
void DeriveAlpha(uint32_t* Main, const uint32_t* Alpha, int32_t Width, const TRect& R) {
    for (int32_t y = R.top; y < R.bottom; ++y) {
        uint32_t* b = Main + static_cast<ptrdiff_t>(y) * Width;
        const uint32_t* w = Alpha + static_cast<ptrdiff_t>(y) * Width;
        for (int32_t x = R.left; x < R.right; ++x) {
            uint32_t a = (255u - ((Red(w[x]) - Red(b[x])) & 0xFFu)) & 0xFFu;
            if (a == 0) {
                b[x] = 0;
                continue;
            }
            uint32_t p = b[x];
            b[x] = (a << 24) | (Scale(Red(p), a) << 16) | (Scale((p >> 8) & 0xFFu, a) << 8) |
                   Scale(p & 0xFFu, a);
        }
    }
}

} // namespace

void TmvFlashDriverActiveX::CreateSurface() {
    std::shared_ptr<bool> alive = FAlive;
    TmvFlashDriver::CreateSurface();
    if (!*alive || !FWindowless) return;
    RECT all{0, 0, FWidth, FHeight};
    FWindowless->SetObjectRects(&all, &all);
    if (!*alive) return;
    RenderRect(all);
}

void TmvFlashDriverActiveX::DestroySurface() {
    TmvFlashDriver::DestroySurface();
}

void TmvFlashDriverActiveX::SurfaceChanged() {
    if (!FWindowless) return;
    RECT all{0, 0, FWidth, FHeight};
    FWindowless->SetObjectRects(&all, &all);
}

void TmvFlashDriverActiveX::Redraw() {
    RenderRect(TRect{0, 0, FWidth, FHeight});
}

HRESULT TmvFlashDriverActiveX::InvalidateSurface(LPCRECT pRect) {
    TRect r{0, 0, FWidth, FHeight};
    if (pRect) {
        r = *pRect;
        r.right = std::min<LONG>(r.right, FWidth);
        r.bottom = std::min<LONG>(r.bottom, FHeight);
    }
    RenderRect(r);
    return S_OK;
}

void TmvFlashDriverActiveX::DrawInto(HDC DC, const TRect& R, const RECTL& Bounds) {
    int saved = SaveDC(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
    MvComPtr<IViewObject> view = FViewObject; // held while the control draws
    view->Draw(DVASPECT_OPAQUE, -1, nullptr, nullptr, nullptr, DC, &Bounds, nullptr, nullptr, 0);
    RestoreDC(DC, saved);
}

void TmvFlashDriverActiveX::RenderRect(const TRect& Rect) {
    if (FRendering) {
        // Asked from inside a render (an owner callback): done once the current one has ended.
        FPendingRect =
            FRenderPending
                ? TRect{std::min(FPendingRect.left, Rect.left), std::min(FPendingRect.top, Rect.top),
                        std::max(FPendingRect.right, Rect.right), std::max(FPendingRect.bottom, Rect.bottom)}
                : Rect;
        FRenderPending = true;
        return;
    }
    // Ends the render however it ends, unless the driver itself has gone meanwhile.
    struct TRenderScope {
        TmvFlashDriverActiveX* Driver;
        std::shared_ptr<bool> Alive;
        ~TRenderScope() {
            if (!*Alive) return;
            Driver->FRendering = false;
            Driver->FRenderPending = false;
        }
    } scope{this, FAlive};
    const std::shared_ptr<bool>& alive = scope.Alive;
    FRendering = true;
    TRect r = Rect;
    for (;;) {
        // The rectangle lies inside the surface: the control's drawing, the fills and the alpha pass
        // touch nothing else.
        TRect clipped{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, FWidth),
                      std::min<LONG>(r.bottom, FHeight)};
        if (FDC && FViewObject && clipped.left < clipped.right && clipped.top < clipped.bottom) {
            const RECTL bounds{0, 0, r.right, r.bottom};
            if (!FAlphaBits) {
                if (FOnPaintBackground) FOnPaintBackground(this, r);
                if (!*alive) return;
                if (FDC && FViewObject) DrawInto(FDC, clipped, bounds);
            } else {
                FillPixels(FBits, FWidth, FHeight, clipped.left, clipped.top, clipped.right, clipped.bottom,
                           OpaqueBlack);
                DrawInto(FDC, clipped, bounds);
                if (!*alive) return;
                if (FAlphaBits && FViewObject) {
                    FillPixels(FAlphaBits, FWidth, FHeight, clipped.left, clipped.top, clipped.right,
                               clipped.bottom, OpaqueWhite);
                    DrawInto(FAlphaDC, clipped, bounds);
                    if (!*alive) return;
                    if (FBits && FAlphaBits) DeriveAlpha(FBits, FAlphaBits, FWidth, clipped);
                }
            }
            if (!*alive) return;
            if (FUpdateRects) DrawUpdateRect(r);
        }
        if (FOnUpdateRect) FOnUpdateRect(this, r);
        if (!*alive) return;
        if (!FRenderPending) break;
        FRenderPending = false;
        r = FPendingRect;
    }
}
