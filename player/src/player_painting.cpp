// TmvFlashPlayer's painting: the background painted into the driver's surface before the movie is
// rendered over it, the copy of the surface onto the canvas, and what follows the control's size and
// colour.
#include "mv_flashplayer.h"

#include "driver_watch.h"

void TmvFlashPlayer::Paint() {
    if (!FDriver) return;
    // The designer keeps the handlers attached, whatever a driver did to them meanwhile.
    if (Designing()) {
        FDriver->FOnUpdateRect = UpdateHandler();
        FDriver->FOnPaintBackground = BackgroundHandler();
    }
    if (FBackgroundPending) PaintPendingBackground();
    // The pending background's paint may have replaced or dropped the driver.
    if (!FDriver) return;
    // A plain copy: transparency comes from the background painted into the surface, not from alpha.
    BitBlt(FCanvas->GetHandle(), 0, 0, FDriver->FWidth, FDriver->FHeight, FDriver->FDC, 0, 0, SRCCOPY);
}

void TmvFlashPlayer::PaintPendingBackground() {
    TWinControl* parent = GetParent();
    if (!parent || !parent->HandleAllocated()) return;
    // Cleared first: the parent's painting below runs this control's Paint again.
    FBackgroundPending = false;
    PaintBackground(FDriver, TRect{0, 0, FDriver->FWidth, FDriver->FHeight});
    // Whatever an engine rendered meanwhile lay over nothing; it renders again over the background.
    if (FDriver) FDriver->Redraw();
}

void TmvFlashPlayer::UpdateRect(TObject*, const TRect&) {
    // At run time every rendered rectangle shows at once, as a copy of the whole surface; the designer
    // shows the surface when it repaints the control.
    if (Designing()) return;
    // This runs inside the driver's render. A background still missing waits for a paint request of its
    // own: painting it lets the driver render again, which must not happen inside its render.
    const bool pending = FBackgroundPending;
    FBackgroundPending = false;
    Paint();
    if (!pending) return;
    FBackgroundPending = true;
    Invalidate();
}

void TmvFlashPlayer::PaintBackground(TObject*, const TRect& R) {
    if (!FDriver || !FDriver->FBits) return;
    if (!FTransparent) {
        FBackgroundPending = false;
        FillPixels(FDriver->FBits, FDriver->FWidth, FDriver->FHeight, R.left, R.top, R.right, R.bottom,
                   BackPixel());
        return;
    }
    TWinControl* parent = GetParent();
    if (!parent || !parent->HandleAllocated()) {
        // Forms get their window when first shown, after their controls were read; the first paint
        // of this control fills the gap (see Paint).
        FBackgroundPending = true;
        return;
    }
    if (R.left <= 0 && R.top <= 0 && R.right >= FDriver->FWidth && R.bottom >= FDriver->FHeight)
        FBackgroundPending = false;
    // The parent's appearance at the control's place (its background and every child control below
    // and above this one), clipped to R. This control's own Paint runs inside that pass and copies the
    // surface onto itself, which changes nothing.
    HDC dc = FDriver->FDC;
    int saved = SaveDC(dc);
    HRGN clip = CreateRectRgn(R.left, R.top, R.right, R.bottom);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    // A handler inside the parent's painting may replace the driver, and its DC goes with it.
    TDriverWatch watch(FDriver);
    parent->PaintTo(dc, -GetLeft(), -GetTop());
    if (watch.Alive()) RestoreDC(dc, saved);
}

void TmvFlashPlayer::CMColorChanged(TMessage& Message) {
    inherited::CMColorChanged(Message);
    if (!FDriver) return;
    // Always an opaque colour, so no alpha surface is ever made under this control.
    FDriver->SetBackColor(BackPixel());
    if (FDriver) FDriver->Redraw();
}

void TmvFlashPlayer::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    if (!FDriver) return;
    FDriver->SetBackColor(BackPixel());
    if (FDriver) FDriver->Redraw();
}

void TmvFlashPlayer::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FDriver) FDriver->SetSize(GetWidth(), GetHeight());
}

// ---- Mouse input: the platform's handling first, then the driver -----------------------------------

void TmvFlashPlayer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    inherited::MouseDown(Button, Shift, X, Y);
    if (FDriver) FDriver->MouseDown(Button, Shift, X, Y);
}

void TmvFlashPlayer::MouseMove(TShiftState Shift, int X, int Y) {
    inherited::MouseMove(Shift, X, Y);
    if (FDriver) FDriver->MouseMove(Shift, X, Y);
}

void TmvFlashPlayer::CMMouseLeave(TMessage& Message) {
    inherited::CMMouseLeave(Message);
    if (FDriver) FDriver->MouseMove(TShiftState(), -1, -1);
}

void TmvFlashPlayer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    inherited::MouseUp(Button, Shift, X, Y);
    if (FDriver) FDriver->MouseUp(Button, Shift, X, Y);
}

bool TmvFlashPlayer::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (FDriver) FDriver->MouseWheel(Shift, MousePos.x, MousePos.y, WheelDelta, handled);
    return handled;
}
