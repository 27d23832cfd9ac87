#include "vcl/forms.h"

#include "display.h"
#include "vcl/filer.h"
#include "win/msgloop.h"
#include "win/resources.h"

#include <algorithm>

using namespace ControlProps;

MV_CLASS_IMPL(
    TCustomForm, TWinControl, Caption(),
    Prop("ClientHeight", &TCustomForm::GetClientHeight, &TCustomForm::SetClientHeight),
    Prop("ClientWidth", &TCustomForm::GetClientWidth, &TCustomForm::SetClientWidth),
    Prop("Color", &TControl::GetColor, &TControl::SetColor).Default(clBtnFace).Idents(ColorIdents()), Font(),
    Prop("OldCreateOrder", &TCustomForm::GetOldCreateOrder, &TCustomForm::SetOldCreateOrder),
    Prop("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition).Default(poDesigned),
    Prop("PixelsPerInch", &TCustomForm::GetPixelsPerInch, &TCustomForm::SetPixelsPerInch),
    Prop("TextHeight", &TCustomForm::GetTextHeight, &TCustomForm::SetTextHeight),
    Prop("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(false), OnClick(),
    Prop("OnClose", &TCustomForm::GetOnClose, &TCustomForm::SetOnClose),
    Prop("OnCreate", &TCustomForm::GetOnCreate, &TCustomForm::SetOnCreate),
    Prop("OnDestroy", &TCustomForm::GetOnDestroy, &TCustomForm::SetOnDestroy), OnMouseDown(), OnMouseMove(),
    OnMouseUp(), OnMouseWheel(), Prop("OnPaint", &TCustomForm::GetOnPaint, &TCustomForm::SetOnPaint),
    OnResize(), Prop("OnShow", &TCustomForm::GetOnShow, &TCustomForm::SetOnShow))
MV_CLASS_IMPL(TForm, TCustomForm)

namespace {
std::vector<TCustomForm*>& LiveForms() {
    static std::vector<TCustomForm*> forms;
    return forms;
}
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
} // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FColor = clBtnFace;
    FBrush.SetColor(FColor);
    FWidth = 320;
    FHeight = 240;
    LiveForms().push_back(this);
}

TCustomForm::~TCustomForm() {
    if (FModalDestroyed) *FModalDestroyed = true;
    Destroying();
    LiveForms().erase(std::remove(LiveForms().begin(), LiveForms().end(), this), LiveForms().end());
    if (!ComponentState().Contains(csLoading)) FOnDestroy(this);
    while (!FControls.empty())
        delete FControls.back();
    DestroyHandle();
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    MvSetWindowPaintDC(FHandle, BackBufferDC());
}

void TCustomForm::DestroyHandle() {
    vcl_display::Destroy(FWindow);
    FWindow = nullptr;
    if (FHandle) MvSetWindowPaintDC(FHandle, nullptr);
    TWinControl::DestroyHandle();
}

void TCustomForm::Show() {
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter)
        SetBounds((vcl::Screen->Width() - FWidth) / 2, (vcl::Screen->Height() - FHeight) / 2, FWidth,
                  FHeight);
    SetVisible(true);
}

void TCustomForm::CMVisibleChanged(TMessage& Message) {
    if (FVisible) {
        HandleNeeded();
        ShowWindow(FHandle, SW_SHOW);
        if (!FWindow) FWindow = vcl_display::Create(FHandle, AnsiToUtf8(FText), FLeft, FTop, FWidth, FHeight);
        InvalidateFormRect(GetClientRect());
        FOnShow(this);
    } else {
        vcl_display::Destroy(FWindow);
        FWindow = nullptr;
        if (FHandle) ShowWindow(FHandle, SW_HIDE);
    }
}

void TCustomForm::Close() {
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    TCloseAction action = Application && Application->MainForm() == this ? caFree : caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == caHide || action == caMinimize) {
        Hide();
    } else if (action == caFree) {
        Hide();
        MvCallLater(0, [this] { delete this; });
    }
}

void TCustomForm::DoClose(TCloseAction& Action) {
    FOnClose(this, Action);
}

void TCustomForm::SetModalResult(TModalResult Value) {
    FModalResult = Value;
    // A result set from a delayed call (not a message) must still wake a modal loop waiting for messages.
    if (Value != mrNone && FFormState.Contains(fsModal) && FHandle) PostMessageW(FHandle, WM_NULL, 0, 0);
}

namespace {
// The visible forms that still take input, disabled for the length of a modal loop.
std::vector<TCustomForm*> DisableOtherForms(TCustomForm* Modal) {
    std::vector<TCustomForm*> disabled;
    for (TCustomForm* f : LiveForms()) {
        if (f == Modal || !f->GetVisible() || !f->HandleAllocated()) continue;
        HWND h = f->GetHandle();
        if (!IsWindowEnabled(h)) continue;
        EnableWindow(h, FALSE);
        disabled.push_back(f);
    }
    return disabled;
}

void EnableForms(const std::vector<TCustomForm*>& Forms) {
    auto& live = LiveForms();
    for (TCustomForm* f : Forms)
        if (std::find(live.begin(), live.end(), f) != live.end() && f->HandleAllocated())
            EnableWindow(f->GetHandle(), TRUE);
}
} // namespace

TModalResult TCustomForm::ShowModal() {
    if (FVisible || !FEnabled || FFormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    if (!Application) throw EInvalidOperation("Cannot make a window modal without the application object");
    if (GetCapture()) ReleaseCapture();
    bool destroyed = false;
    FModalDestroyed = &destroyed;
    FFormState.Include(fsModal);
    FModalResult = mrNone;
    HWND activeBefore = GetActiveWindow();
    std::vector<TCustomForm*> disabled = DisableOtherForms(this);
    TModalResult result = mrCancel;
    bool freeAfter = false;
    auto finish = [&] {
        EnableForms(disabled);
        if (!destroyed) {
            FModalDestroyed = nullptr;
            FFormState.Exclude(fsModal);
            Hide();
        }
        if (activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
    };
    try {
        Show();
        SetActiveWindow(GetHandle());
        for (;;) {
            // A result set before the loop (by OnShow, say) ends it before any message is waited for.
            bool forced = false;
            if (FModalResult == mrNone) {
                forced = Application->Terminated();
                if (!forced) {
                    bool more = Application->HandleMessage();
                    if (destroyed) break;
                    forced = (!more && FModalResult == mrNone) || Application->Terminated();
                }
                if (forced) FModalResult = mrCancel;
                if (FModalResult == mrNone) continue;
            }
            TCloseAction action = caHide;
            DoClose(action);
            if (destroyed) break;
            if (action == caNone && !forced) {
                FModalResult = mrNone;
                continue;
            }
            freeAfter = action == caFree;
            result = FModalResult;
            break;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // caFree: the form goes once the caller has had its result, on the next loop pass.
    if (freeAfter && !destroyed)
        MvCallLater(0, [self = this] {
            auto& live = LiveForms();
            if (std::find(live.begin(), live.end(), self) != live.end()) delete self;
        });
    return result;
}

void TCustomForm::WndProc(TMessage& Message) {
    if (Message.Msg == CM_TEXTCHANGED) vcl_display::SetTitle(FWindow, AnsiToUtf8(FText));
    TWinControl::WndProc(Message);
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    bool resized = AWidth != FWidth || AHeight != FHeight;
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FHandle) SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER);
    vcl_display::SetBounds(FWindow, FLeft, FTop, FWidth, FHeight);
    if (resized) InvalidateFormRect(GetClientRect());
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
}

void TCustomForm::EnsureBackBuffer() {
    int w = std::max(FWidth, 1), h = std::max(FHeight, 1);
    if (FBackBuffer.GetWidth() == w && FBackBuffer.GetHeight() == h) return;
    FBackBuffer.SetSize(w, h);
    if (FHandle) MvSetWindowPaintDC(FHandle, FBackBuffer.GetDC());
    FInvalid = GetClientRect();
}

HDC TCustomForm::BackBufferDC() {
    EnsureBackBuffer();
    return FBackBuffer.GetDC();
}

const MvDCPixels* TCustomForm::BackBufferPixels() {
    static thread_local MvDCPixels pixels;
    pixels = MvDCPixels();
    if (!MvGetDCPixels(BackBufferDC(), &pixels)) return nullptr;
    return &pixels;
}

void TCustomForm::InvalidateFormRect(const RECT& R) {
    FInvalid = Union(FInvalid, R);
    if (FHandle) InvalidateRect(FHandle, &R, FALSE);
}

void TCustomForm::Update() {
    PaintInvalid();
}

void TCustomForm::PaintInvalid() {
    EnsureBackBuffer();
    RECT r = FInvalid;
    FInvalid = RECT{0, 0, 0, 0};
    if (FHandle) ValidateRect(FHandle, nullptr);
    if (!Empty(r)) {
        HDC dc = FBackBuffer.GetDC();
        int saved = SaveDC(dc);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SelectClipRgn(dc, nullptr);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        try {
            PaintTo(dc, 0, 0);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
        FPresentRect = Union(FPresentRect, r);
    }
    Present();
}

void TCustomForm::PaintWindow(HDC DC) {
    TWinControl::PaintWindow(DC);
    FOnPaint(this);
}

void TCustomForm::MarkPresent(const RECT& R) {
    bool first = Empty(FPresentRect);
    FPresentRect = Union(FPresentRect, R);
    // Drawing outside a paint pass reaches the screen on the next loop pass (if the form still lives).
    if (first && FWindow)
        MvCallLater(0, [self = this] {
            auto& live = LiveForms();
            if (std::find(live.begin(), live.end(), self) != live.end()) self->Present();
        });
}

void TCustomForm::Present() {
    if (Empty(FPresentRect)) return;
    RECT r = FPresentRect;
    FPresentRect = RECT{0, 0, 0, 0};
    if (!FWindow) return;
    if (const MvDCPixels* px = BackBufferPixels()) vcl_display::Present(FWindow, *px, r);
}

uint32_t TCustomForm::DisplayWindowId() const {
    return vcl_display::Id(FWindow);
}

void TCustomForm::ControlRemoved(TControl* AControl) {
    if (FCaptureControl == AControl) FCaptureControl = nullptr;
    if (FActiveControl == AControl) FActiveControl = nullptr;
    if (FMouseControl == AControl) FMouseControl = nullptr;
}

void TCustomForm::SetMouseControl(TControl* AControl) {
    if (AControl == FMouseControl) return;
    TControl* left = FMouseControl;
    FMouseControl = AControl;
    if (left) left->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(left));
    // The leaving control may have removed the new one meanwhile.
    if (AControl && FMouseControl == AControl)
        AControl->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(AControl));
}

void TCustomForm::RouteMouse(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TPoint p(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
    bool down = Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN ||
                Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK;
    bool up = Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP;
    TControl* target = FCaptureControl;
    if (!target) {
        target = ControlAtPos(p, false, true);
        SetMouseControl(target);
    }
    if (!target) target = this;
    if (down && !FCaptureControl) {
        FCaptureControl = target;
        if (FHandle) SetCapture(FHandle);
    }
    TPoint o = target->ClientOriginInForm();
    target->Perform(Msg, WParam,
                    MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x - o.x)),
                               static_cast<WORD>(static_cast<SHORT>(p.y - o.y))));
    if (up && (WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
        FCaptureControl = nullptr;
        if (FHandle && GetCapture() == FHandle) ReleaseCapture();
        // Released away from the control that held the pointer: it hears now that the pointer left.
        SetMouseControl(ControlAtPos(p, false, true));
    }
}

LRESULT TCustomForm::WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_PAINT:
        PaintInvalid();
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SIZE:
        SetBounds(FLeft, FTop, LOWORD(static_cast<DWORD_PTR>(LParam)),
                  HIWORD(static_cast<DWORD_PTR>(LParam)));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        RouteMouse(Msg, WParam, LParam);
        return 0;
    case WM_MOUSELEAVE:
        if (!FCaptureControl) SetMouseControl(nullptr);
        return 0;
    case WM_MOUSEWHEEL: {
        TPoint screen(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
        TPoint p(screen.x - FLeft, screen.y - FTop);
        TControl* target = ControlAtPos(p, false, true);
        if (!target) target = this;
        // Unhandled wheel turns go up to the parents.
        for (TControl* c = target; c; c = c->GetParent())
            if (c->DoMouseWheel(KeysToShiftState(GET_KEYSTATE_WPARAM(WParam)), GET_WHEEL_DELTA_WPARAM(WParam),
                                screen))
                return 1;
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return (FActiveControl ? static_cast<TWinControl*>(FActiveControl) : this)
            ->Perform(Msg, WParam, LParam);
    default:
        return Perform(Msg, WParam, LParam);
    }
}

// ---- Form data of forms ----

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
    std::vector<TClass> chain;
    for (TClass c = Instance->ClassType(); c && c != RootAncestor; c = c->Parent)
        chain.push_back(c);
    bool found = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        std::u16string name = AnsiToWide((*it)->Name);
        HRSRC res = FindResourceW(nullptr, name.c_str(), RT_RCDATA);
        if (!res) continue;
        TResourceStream stream(nullptr, (*it)->Name, RT_RCDATA);
        stream.ReadComponent(Instance);
        found = true;
    }
    return found;
}
