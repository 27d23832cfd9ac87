// TmvFlashDriver's surfaces: the main DIB section the engine renders into and, for a fully transparent
// background, the alpha surface that the drivers render into a second time to recover the alpha.
#include "mv_flashplayer.h"

#include "driver_watch.h"

namespace {

void CreateDIBSurface(const BITMAPINFO& Info, HDC& DC, HBITMAP& Bitmap, uint32_t*& Bits) {
    void* bits = nullptr;
    Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &bits, nullptr, 0);
    Bits = static_cast<uint32_t*>(bits);
    // Without a bitmap there is no surface, and no DC either: nothing would ever free it.
    DC = nullptr;
    if (!Bitmap) return;
    DC = CreateCompatibleDC(nullptr);
    SelectObject(DC, Bitmap);
}

// Each DC goes before the bitmap selected into it.
void DeleteDIBSurface(HDC& DC, HBITMAP& Bitmap) {
    if (DC) DeleteDC(DC);
    DC = nullptr;
    if (Bitmap) DeleteObject(Bitmap);
    Bitmap = nullptr;
}

} // namespace

void TmvFlashDriver::CreateSurface() {
    FBitmapInfo = {};
    BITMAPINFOHEADER& h = FBitmapInfo.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = FWidth > 0 ? FWidth : 1;
    h.biHeight = FHeight > 0 ? -FHeight : -1; // negative: rows run top-down
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;

    CreateDIBSurface(FBitmapInfo, FDC, FBitmap, FBits);
    if ((FBackColor >> 24) == 0) CreateDIBSurface(FBitmapInfo, FAlphaDC, FAlphaBitmap, FAlphaBits);

    if (FOnPaintBackground) FOnPaintBackground(this, TRect{0, 0, FWidth, FHeight});
}

void TmvFlashDriver::DestroySurface() {
    if (!FBitmap && !FAlphaBitmap) return;
    DeleteDIBSurface(FDC, FBitmap);
    DeleteDIBSurface(FAlphaDC, FAlphaBitmap);
    FBits = nullptr;
    FAlphaBits = nullptr;
}

void TmvFlashDriver::SurfaceChanged() {}

void TmvFlashDriver::SetSize(int32_t AWidth, int32_t AHeight) {
    // Compared before the floor below, so a repeated request for (-5, 10) rebuilds a 1 x 10 surface.
    if (AWidth == FWidth && AHeight == FHeight) return;
    DestroySurface();
    FWidth = AWidth > 0 ? AWidth : 1;
    FHeight = AHeight > 0 ? AHeight : 1;
    // The background callback inside CreateSurface may free this driver.
    TDriverWatch watch(this);
    CreateSurface();
    if (watch.Alive()) SurfaceChanged();
}

void TmvFlashDriver::SetBackColor(uint32_t AColor) {
    if (AColor == FBackColor) return;
    bool sameAlpha = (AColor >> 24) == (FBackColor >> 24);
    FBackColor = AColor;
    if (sameAlpha) return;
    // The alpha surface exists exactly when the alpha byte is 0; rebuild so it is made or dropped.
    DestroySurface();
    CreateSurface();
}

void TmvFlashDriver::DrawUpdateRect(const TRect& R) {
    if (!FUpdateRects || !FDC) return;
    // A one-pixel red outline on the rectangle's own border pixels, without filling it. The canvas is
    // only lent the DC and leaves it as it found it.
    TCanvas canvas;
    canvas.SetHandle(FDC);
    canvas.GetBrush()->SetStyle(bsClear);
    canvas.GetPen()->SetStyle(psSolid);
    canvas.GetPen()->SetColor(static_cast<TColor>(RGB(255, 0, 0)));
    canvas.GetPen()->SetWidth(1);
    canvas.Rectangle(R.left, R.top, R.right, R.bottom);
    canvas.SetHandle(nullptr);
}
