// Input: mouse and key operations reach the plug-in as Windows events.
#include "mv_driver_netscape.h"

#include "win/strings.h"
#include "win/user.h"

using namespace NetscapeDriverUnit;

namespace {
// X in the low 16 bits, Y in the high 16 bits, each cut to 16 bits.
intptr_t PackPoint(int32_t X, int32_t Y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(X) & 0xFFFFu) |
                                 ((static_cast<uint32_t>(Y) & 0xFFFFu) << 16));
}
} // namespace

uint32_t ShiftToMK(TShiftState Shift) {
    uint32_t flags = 0;
    if (Shift.Contains(ssShift)) flags |= MK_SHIFT;
    if (Shift.Contains(ssCtrl)) flags |= MK_CONTROL;
    if (Shift.Contains(ssLeft)) flags |= MK_LBUTTON;
    if (Shift.Contains(ssRight)) flags |= MK_RBUTTON;
    return flags;
}

// The plug-in sets the cursor itself while it handles a mouse event; a host that keeps its own cursor
// (FDisableFlashCursor) gets it back afterwards.
void TmvFlashDriverNS::SendEvent(uint16_t Message, uintptr_t WParam, intptr_t LParam) {
    if (!IsAvailable() || !PluginFuncs.event) return;
    const bool KeepCursor = FDisableFlashCursor && Message >= WM_MOUSEFIRST && Message <= WM_MOUSEWHEEL;
    const HCURSOR HostCursor = GetCursor();
    NPEvent event{Message, WParam, LParam};
    std::shared_ptr<bool> alive = FAlive;
    PluginFuncs.event(&FInstance, &event);
    if (KeepCursor && *alive && GetCursor() != HostCursor) SetCursor(HostCursor);
}

void TmvFlashDriverNS::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (!IsAvailable()) return;
    if (Button == mbLeft) {
        SendEvent(WM_LBUTTONDOWN, ShiftToMK(Shift), PackPoint(X, Y));
    } else if (Button == mbRight && !FDisableFlashMenu) {
        // The context menu opens at a screen position.
        RECT window{};
        if (HWND owner = OwnerHandle()) GetWindowRect(owner, &window);
        const TPoint offset = OwnerOffset();
        SendEvent(WM_RBUTTONDOWN, ShiftToMK(Shift),
                  PackPoint(X + window.left + offset.x, Y + window.top + offset.y));
    }
}

void TmvFlashDriverNS::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    SendEvent(WM_MOUSEMOVE, ShiftToMK(Shift), PackPoint(X, Y));
}

void TmvFlashDriverNS::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (Button == mbLeft) SendEvent(WM_LBUTTONUP, ShiftToMK(Shift), PackPoint(X, Y));
    if (Button == mbRight) SendEvent(WM_RBUTTONUP, ShiftToMK(Shift), PackPoint(X, Y));
}

void TmvFlashDriverNS::MouseWheel(TShiftState Shift, int32_t X, int32_t Y, int32_t WheelDelta, bool&) {
    SendEvent(WM_MOUSEWHEEL,
              static_cast<uintptr_t>(PackPoint(static_cast<int32_t>(ShiftToMK(Shift)), WheelDelta)),
              PackPoint(X, Y));
}

void TmvFlashDriverNS::KeyDown(uint16_t& Key, TShiftState Shift) {
    SendEvent(WM_KEYDOWN, Key, ShiftToMK(Shift));
}

void TmvFlashDriverNS::KeyUp(uint16_t& Key, TShiftState Shift) {
    SendEvent(WM_KEYUP, Key, ShiftToMK(Shift));
}

// One event per byte of the character in the system code page.
void TmvFlashDriverNS::KeyPress(char16_t& Key, TShiftState Shift) {
    if (!IsAvailable()) return;
    char bytes[10] = {};
    const WCHAR key = Key;
    const int count = WideCharToMultiByte(CP_ACP, 0, &key, 1, bytes, sizeof bytes, nullptr, nullptr);
    std::shared_ptr<bool> alive = FAlive;
    for (int i = 0; i < count && *alive; ++i)
        SendEvent(WM_CHAR, static_cast<uint8_t>(bytes[i]), ShiftToMK(Shift));
}
