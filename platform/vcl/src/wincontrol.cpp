/*
 * Implements the controls that own a window: creating and destroying it, routing its messages, and
 * painting, hit-testing and laying out the children. A message reaches ControlWndProc, which finds
 * the control through the window's user data and passes it to the form or to Perform; WndProc then
 * turns key messages into the key events. Painting runs from parent to child through PaintTo on
 * one shared device context. FControls sets the painting order and FAlignLevel keeps layout from
 * re-entering itself.
 */
#include "vcl/controls.h"
#include "vcl/forms.h"

#include <algorithm>

MV_CLASS_IMPL(TWinControl, TControl)
MV_CLASS_IMPL(TCustomControl, TWinControl)

namespace {
bool IsInputMessage(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST);
}

// One window class for every windowed control; the control is in the window's user data.
LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The user data is null until CreateWnd stores the control and again once DestroyHandle clears
    // it. Messages sent in those periods get the default handling.
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // A disabled window (its form, say, while a modal form runs) takes no mouse or keyboard input.
    if (IsInputMessage(msg) && !IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) return 0;
    // Forms are picked out before the paint branch below, so they handle their own WM_PAINT.
    if (auto* form = dynamic_cast<TCustomForm*>(control)) return form->WindowMessage(msg, wParam, lParam);
    // Windows keeps sending WM_PAINT while part of the window is invalid, so the region has to be
    // validated even though nothing is drawn here.
    if (msg == WM_PAINT) {
        // Child windows have no surface of their own: their form paints them into its back buffer.
        ValidateRect(hwnd, nullptr);
        control->Invalidate();
        if (TCustomForm* form = control->GetParentForm()) form->Update();
        return 0;
    }
    return control->Perform(msg, wParam, lParam);
}

const WCHAR* ControlClassName() {
    static bool registered = false;
    static const WCHAR name[] = u"TMvWinControl";
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ControlWndProc;
        wc.lpszClassName = name;
        RegisterClassW(&wc);
        registered = true;
    }
    return name;
}
} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FBrush.SetColor(FColor);
}

// A windowed control takes its child controls with it.
TWinControl::~TWinControl() {
    Destroying();
    // The loop ends because a dying child takes itself out of FControls; a child destructor that
    // failed to do so would leave it deleting the same pointer again.
    while (!FControls.empty())
        delete FControls.back();
    SetParent(nullptr);
    // Still needed for a control without a parent. Where leaving the parent has already destroyed
    // the window, it does nothing.
    DestroyHandle();
}

void TWinControl::InsertControl(TControl* AControl) {
    FControls.push_back(AControl);
    // The parent is set before the messages, the window creation and the alignment, since these
    // need to know it.
    AControl->FParent = this;
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    // If this control has no window yet, the child's is left until CreateHandle goes through the
    // children.
    if (auto* wc = dynamic_cast<TWinControl*>(AControl); wc && HandleAllocated()) wc->HandleNeeded();
    AControl->UpdateAnchorRules();
    AControl->RequestAlign();
    AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
    // Done while FParent is still set, so the area the child covered can be repainted.
    AControl->Invalidate();
    if (auto* wc = dynamic_cast<TWinControl*>(AControl)) wc->DestroyHandle();
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    AControl->FParent = nullptr;
    // An aligned child gives its space back, so its former siblings are laid out again.
    if (AControl->FAlign != alNone) AlignControls(nullptr);
    if (TCustomForm* form = GetParentForm()) form->ControlRemoved(AControl);
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool Nested) const {
    // Searches backwards because PaintTo draws forwards: the child painted last lies on top and
    // must be hit first.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) continue;
        // The right and bottom edges are outside: a child at left 10 with width 20 covers x from
        // 10 to 29.
        if (Pos.x < c->FLeft || Pos.y < c->FTop || Pos.x >= c->FLeft + c->FWidth ||
            Pos.y >= c->FTop + c->FHeight)
            continue;
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && Nested) {
            // The point is made relative to the child: (30, 20) over a child at (10, 5) is asked
            // for as (20, 15). If nothing inside is hit, the child itself is the answer.
            if (TControl* inner =
                    wc->ControlAtPos(TPoint(Pos.x - c->FLeft, Pos.y - c->FTop), AllowDisabled, true))
                return inner;
        }
        return c;
    }
    return nullptr;
}

// Children in form data: the controls on this one that belong to the root being written.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    for (TControl* c : FControls)
        if (c->Owner() == Root) Proc(c);
}

HWND TWinControl::GetHandle() {
    if (!FHandle) CreateHandle();
    return FHandle;
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    if (FParent) FParent->HandleNeeded();
    CreateWnd();
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->HandleNeeded();
}

void TWinControl::CreateWnd() {
    std::u16string caption = AnsiToWide(FText);
    // A child window gets its visible style at once, while a window without a parent is created
    // hidden.
    DWORD style = FParent ? (WS_CHILD | (FVisible ? WS_VISIBLE : 0)) : WS_OVERLAPPEDWINDOW;
    int x = FLeft, y = FTop;
    FHandle = CreateWindowExW(0, ControlClassName(), caption.c_str(), style, x, y, FWidth, FHeight,
                              FParent ? FParent->FHandle : nullptr, nullptr, nullptr, nullptr);
    if (!FHandle) throw EOutOfResources("Error creating window");
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->DestroyHandle();
    HWND h = FHandle;
    // Both links between window and control are cut before DestroyWindow, which sends messages
    // while it runs. Those then go to the default handling and not to a control that may be half
    // destroyed.
    FHandle = nullptr;
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
}

// Moves the origin to the control's corner and clips to its size, so it and its children draw in
// their own coordinates. The offsets add up: a child at (10, 5) in a control at (20, 30) draws
// from (30, 35). The saved state is restored on exceptions too, or whatever is painted next would
// be shifted and clipped wrongly.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
    int saved = SaveDC(DC);
    OffsetViewportOrgEx(DC, X, Y, nullptr);
    IntersectClipRect(DC, 0, 0, FWidth, FHeight);
    try {
        PaintWindow(DC);
        for (TControl* c : FControls) {
            if (!c->FVisible) continue;
            if (auto* wc = dynamic_cast<TWinControl*>(c)) {
                wc->PaintTo(DC, c->FLeft, c->FTop);
            } else if (auto* gc = dynamic_cast<TGraphicControl*>(c)) {
                int inner = SaveDC(DC);
                OffsetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
                IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
                try {
                    gc->PaintControl(DC);
                } catch (...) {
                    RestoreDC(DC, inner);
                    throw;
                }
                RestoreDC(DC, inner);
            }
        }
    } catch (...) {
        RestoreDC(DC, saved);
        throw;
    }
    RestoreDC(DC, saved);
}

void TWinControl::PaintWindow(HDC DC) {
    RECT r = GetClientRect();
    ::FillRect(DC, &r, FBrush.GetHandle());
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The old client size must be read before the inherited call changes the bounds, because the
    // anchors are worked out from the difference.
    int oldW = ClientWidth(), oldH = ClientHeight();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FHandle && FParent) MoveWindow(FHandle, FLeft, FTop, FWidth, FHeight, FALSE);
    if (ClientWidth() != oldW || ClientHeight() != oldH) ClientResized(oldW, oldH);
}

void TWinControl::ClientResized(int OldWidth, int OldHeight) {
    if (ComponentState().Contains(csLoading)) return;
    int w = ClientWidth(), h = ClientHeight();
    // Goes through a copy, so a child moved here may cause FControls to change without upsetting
    // the loop.
    for (TControl* c : std::vector<TControl*>(FControls))
        c->AnchorMove(OldWidth, OldHeight, w, h);
    AlignControls(nullptr);
}

// Docks aligned children in the platform's order: top, bottom, left, right, then client.
void TWinControl::AlignControls(TControl*) {
    // Placing a child calls SetBounds, which can ask for alignment again; the level makes such
    // nested requests return at once.
    if (FAlignLevel > 0 || ComponentState().Contains(csLoading)) return;
    ++FAlignLevel;
    RECT r = GetClientRect();
    // Each placed child takes its strip from r, and the next gets what remains. In a 200 by 100
    // client area, a top child 20 high and a left child 50 wide leave the client child at (50,
    // 20), 150 wide and 80 high.
    auto place = [&](TControl* c) {
        int w = c->FWidth, h = c->FHeight;
        switch (c->FAlign) {
        case alTop:
            c->SetBounds(r.left, r.top, r.right - r.left, h);
            r.top += h;
            break;
        case alBottom:
            c->SetBounds(r.left, r.bottom - h, r.right - r.left, h);
            r.bottom -= h;
            break;
        case alLeft:
            c->SetBounds(r.left, r.top, w, r.bottom - r.top);
            r.left += w;
            break;
        case alRight:
            c->SetBounds(r.right - w, r.top, w, r.bottom - r.top);
            r.right -= w;
            break;
        case alClient:
            // Earlier children may have used more room than there was, so negative sizes are
            // raised to zero.
            c->SetBounds(r.left, r.top, std::max<LONG>(r.right - r.left, 0),
                         std::max<LONG>(r.bottom - r.top, 0));
            break;
        default:
            break;
        }
    };
    try {
        // One pass per alignment makes the docking order independent of the list order, which
        // decides only between children with the same alignment.
        for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
            for (TControl* c : FControls)
                if (c->FAlign == a && c->FVisible) place(c);
    } catch (...) {
        // Without this, an exception would leave the level raised and block later layouts.
        --FAlignLevel;
        throw;
    }
    --FAlignLevel;
}

void TWinControl::EnableAlign() {
    // Lowers the level and lays the children out once it reaches zero; a call with the level
    // already at zero is ignored.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Alignment requests made during loading were dropped by AlignControls, so the layout is
    // caught up here.
    Realign();
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        WORD key = static_cast<WORD>(Message.WParam);
        TShiftState shift;
        // GetKeyState sets the high bit while a key is down, which makes the result negative.
        if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
        if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
        if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
        if (Message.Msg == WM_KEYDOWN)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        break;
    }
    case WM_CHAR: {
        // The character is UTF-16; KeyPress gets it in the system code page ('?' when it has none).
        WCHAR wide = static_cast<WCHAR>(Message.WParam);
        AnsiString ansi =
            wide < 0x80 ? AnsiString(1, static_cast<char>(wide)) : WideToAnsi(std::u16string_view(&wide, 1));
        // A character that takes two bytes in the code page does not fit in one char either, so it
        // also becomes '?'.
        char c = ansi.size() == 1 ? ansi[0] : '?';
        KeyPress(c);
        break;
    }
    default:
        TControl::WndProc(Message);
    }
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    FOnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    FOnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
    FOnKeyPress(this, Key);
}

void TWinControl::CMColorChanged(TMessage& Message) {
    TControl::CMColorChanged(Message);
    // The brush is updated before the children are told, so the background already has the new
    // colour when they react.
    FBrush.SetColor(FColor);
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    TControl::CMFontChanged(Message);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::NotifyControls(UINT Msg) {
    // Works on a copy because a child's reaction may add or remove controls.
    for (TControl* c : std::vector<TControl*>(FControls))
        c->Perform(Msg, 0, 0);
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TControlCanvas(this)) {}

TCustomControl::~TCustomControl() {
    Destroying();
    // The children are deleted here and not left to the base destructor, so that they go while the
    // canvas still exists.
    while (!FControls.empty())
        delete FControls.back();
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
    // The background is filled first, then Paint draws over it. PaintTo has already moved the
    // origin, so Paint can treat (0, 0) as the control's own corner.
    TWinControl::PaintWindow(DC);
    FCanvas->PaintOn(DC, [this] { Paint(); });
}
