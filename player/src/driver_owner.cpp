// Where the owner control is shown: the window handle and the control's offset inside it, as the
// drivers need them for windowless hosting.
#include "mv_flashplayer.h"

HWND TmvFlashDriver::OwnerHandle() const {
    if (!FControl) return nullptr;
    // Only handles that exist already count: asking must not create one.
    if (auto* win = dynamic_cast<TWinControl*>(FControl))
        return win->HandleAllocated() ? win->GetHandle() : nullptr;
    if (dynamic_cast<TGraphicControl*>(FControl)) {
        TWinControl* parent = FControl->GetParent();
        if (parent && parent->HandleAllocated()) return parent->GetHandle();
    }
    return nullptr;
}

TPoint TmvFlashDriver::OwnerOffset() const {
    if (dynamic_cast<TGraphicControl*>(FControl)) return TPoint(FControl->GetLeft(), FControl->GetTop());
    return TPoint(0, 0);
}
