// Input for the windowless control: the driver's mouse and key operations become window messages handed
// to the control's OnWindowMessage, with the cursor follow-up and the window lent for the movie's menu.
#include "mv_driver_activex.h"

#include "win/strings.h"
#include "win/user.h"

namespace {

constexpr WPARAM MK_ALT = 0x0020;

// Two 16-bit values in one message parameter, the first in the low word.
LPARAM Coordinates(int32_t X, int32_t Y) {
    return MAKELPARAM(static_cast<WORD>(X & 0xFFFF), static_cast<WORD>(Y & 0xFFFF));
}

} // namespace

uint32_t ShiftToKeyFlags(TShiftState Shift) {
    uint32_t flags = 0;
    if (Shift.Contains(ssShift)) flags |= MK_SHIFT;
    if (Shift.Contains(ssCtrl)) flags |= MK_CONTROL;
    if (Shift.Contains(ssAlt)) flags |= MK_ALT;
    if (Shift.Contains(ssLeft)) flags |= MK_LBUTTON;
    if (Shift.Contains(ssRight)) flags |= MK_RBUTTON;
    return flags;
}

HRESULT TmvFlashDriverActiveX::SendMessageToControl(UINT Msg, WPARAM WParam, LPARAM LParam) {
    MvComPtr<IOleInPlaceObjectWindowless> windowless = FWindowless; // held while the control handles it
    if (!windowless) return E_FAIL;
    LRESULT result = 0;
    return windowless->OnWindowMessage(Msg, WParam, LParam, &result);
}

// A handled mouse message lets the movie set the cursor, unless the host keeps it.
void TmvFlashDriverActiveX::SendMouseMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    std::shared_ptr<bool> alive = FAlive;
    HRESULT hr = SendMessageToControl(Msg, WParam, LParam);
    if (!*alive) return;
    if (hr == S_OK && Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSEWHEEL && !FDisableFlashCursor)
        SendMessageToControl(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TmvFlashDriverActiveX::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (!FWindowless || Button == mbMiddle) return;
    const UINT msg = Button == mbLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    if (Button == mbRight && !FDisableFlashMenu) {
        // The control may ask the windowless site for a window once, to show its menu there, so the
        // coordinates are that window's.
        FMenuPending = true;
        TPoint offset = OwnerOffset();
        X += offset.x;
        Y += offset.y;
    }
    std::shared_ptr<bool> alive = FAlive;
    SendMouseMessage(msg, ShiftToKeyFlags(Shift), Coordinates(X, Y));
    if (*alive) FMenuPending = false;
}

void TmvFlashDriverActiveX::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    if (!FWindowless) return;
    SendMouseMessage(WM_MOUSEMOVE, ShiftToKeyFlags(Shift), Coordinates(X, Y));
}

void TmvFlashDriverActiveX::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (!FWindowless || Button == mbMiddle) return;
    SendMouseMessage(Button == mbLeft ? WM_LBUTTONUP : WM_RBUTTONUP, ShiftToKeyFlags(Shift),
                     Coordinates(X, Y));
}

void TmvFlashDriverActiveX::MouseWheel(TShiftState Shift, int32_t X, int32_t Y, int32_t WheelDelta, bool&) {
    if (!FWindowless) return;
    WPARAM w = MAKEWPARAM(static_cast<WORD>(ShiftToKeyFlags(Shift)), static_cast<WORD>(WheelDelta & 0xFFFF));
    SendMouseMessage(WM_MOUSEWHEEL, w, Coordinates(X, Y));
}

void TmvFlashDriverActiveX::KeyDown(uint16_t& Key, TShiftState Shift) {
    if (!FWindowless) return;
    if (SendMessageToControl(WM_KEYDOWN, Key, static_cast<LPARAM>(ShiftToKeyFlags(Shift))) == S_OK) Key = 0;
}

void TmvFlashDriverActiveX::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (!FWindowless) return;
    if (SendMessageToControl(WM_KEYUP, Key, static_cast<LPARAM>(ShiftToKeyFlags(Shift))) == S_OK) Key = 0;
}

// The character goes over in the system code page, one WM_CHAR per byte.
void TmvFlashDriverActiveX::KeyPress(char16_t& Key, TShiftState Shift) {
    if (!FWindowless) return;
    char bytes[10];
    const WCHAR character = Key;
    int count = WideCharToMultiByte(CP_ACP, 0, &character, 1, bytes, sizeof bytes, nullptr, nullptr);
    const LPARAM flags = static_cast<LPARAM>(ShiftToKeyFlags(Shift));
    std::shared_ptr<bool> alive = FAlive;
    bool handled = false;
    for (int i = 0; i < count; ++i) {
        if (SendMessageToControl(WM_CHAR, static_cast<unsigned char>(bytes[i]), flags) == S_OK)
            handled = true;
        if (!*alive) return;
    }
    if (handled) Key = 0;
}
