// Controls: TControl (bounds, alignment, anchors, colour, mouse), TGraphicControl (paints on its
// parent's surface) and TWinControl (has a window handle and children, paints itself and them with PaintTo).
#pragma once

#include "vcl/component.h"
#include "vcl/graphics.h"
#include "win/user.h"

#include <vector>

class TWinControl;
class TCustomForm;

// The library's own messages.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
MV_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom");
MV_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
MV_ENUM_NAMES(TMouseButton, "mbLeft", "mbRight", "mbMiddle");
MV_ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic");

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;
const TIdentMap& CursorIdents();

struct TPoint : POINT {
    TPoint() : POINT{0, 0} {}
    TPoint(LONG X, LONG Y) : POINT{X, Y} {}
};
inline RECT Bounds(int ALeft, int ATop, int AWidth, int AHeight) {
    return RECT{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;
using TKeyEvent = TEvent<TObject*, WORD&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;
using TStartDragEvent = TEvent<TObject*, TObject*&>;

// Shift state of a mouse message's key flags.
TShiftState KeysToShiftState(WPARAM Keys);

// Menus are not part of this library; controls only keep the reference.
class TPopupMenu : public TComponent {
    MV_CLASS(TPopupMenu, TComponent)
    using TComponent::TComponent;
};

class TControl : public TComponent {
    MV_CLASS(TControl, TComponent)
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    RECT BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual RECT GetClientRect() const { return RECT{0, 0, FWidth, FHeight}; }
    int ClientWidth() const { return GetClientRect().right; }
    int ClientHeight() const { return GetClientRect().bottom; }
    virtual void SetClientWidth(int Value) { SetWidth(Value); }
    virtual void SetClientHeight(int Value) { SetHeight(Value); }
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;
    // This control's origin in the client area of its form.
    TPoint ClientOriginInForm() const;

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* GetFont() const { return FFont; }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    AnsiString GetCaption() const { return FText; }
    void SetCaption(const AnsiString& Value);
    AnsiString GetHint() const { return FHint; }
    void SetHint(const AnsiString& Value) { FHint = Value; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) {
        FShowHint = Value;
        FParentShowHint = false;
    }
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    TCursor GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    TDragMode GetDragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

#define MV_EVENT_PROPERTY(Type, Name)                                                                        \
    Type Get##Name() const {                                                                                 \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type Value) {                                                                             \
        F##Name = std::move(Value);                                                                          \
    }
    MV_EVENT_PROPERTY(TNotifyEvent, OnClick)
    MV_EVENT_PROPERTY(TNotifyEvent, OnDblClick)
    MV_EVENT_PROPERTY(TNotifyEvent, OnResize)
    MV_EVENT_PROPERTY(TMouseEvent, OnMouseDown)
    MV_EVENT_PROPERTY(TMouseMoveEvent, OnMouseMove)
    MV_EVENT_PROPERTY(TMouseEvent, OnMouseUp)
    MV_EVENT_PROPERTY(TMouseWheelEvent, OnMouseWheel)
    MV_EVENT_PROPERTY(TDragDropEvent, OnDragDrop)
    MV_EVENT_PROPERTY(TDragOverEvent, OnDragOver)
    MV_EVENT_PROPERTY(TEndDragEvent, OnEndDrag)
    MV_EVENT_PROPERTY(TStartDragEvent, OnStartDrag)

    // Sends a message straight to the control's handler and returns its result.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    virtual void WndProc(TMessage& Message);

    // Marks the control's area for repainting (no effect until its form has a back buffer).
    virtual void Invalidate();
    virtual void Update();
    void Repaint() {
        Invalidate();
        Update();
    }
    void BringToFront();
    void SendToBack();
    TCustomForm* GetParentForm() const;

    // Input, as the platform's handlers deliver it.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Runs OnMouseWheel; true when a handler took the wheel.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void Click();
    // A double click of the left button: comes before the MouseDown (with ssDouble) of the second press.
    virtual void DblClick();

    void Loaded() override;
    // Moves the control by its anchors after its parent's client area changed size.
    void AnchorMove(int OldParentWidth, int OldParentHeight, int NewParentWidth, int NewParentHeight);

  protected:
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    // The pointer came over the control, or left it (the form tells the control under the pointer).
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    void RequestAlign();
    void UpdateAnchorRules();
    void FontChanged(TObject* Sender);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors = {akLeft, akTop};
    TColor FColor = clWindow;
    bool FParentColor = true;
    TFont* FFont;
    bool FParentFont = true;
    bool FVisible = true;
    bool FEnabled = true;
    AnsiString FText;
    AnsiString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TCursor FDragCursor = crDrag;
    TDragMode FDragMode = dmManual;
    TPopupMenu* FPopupMenu = nullptr;
    bool FMouseDownInside = false;
    RECT FAnchorBounds{};     // bounds when last placed by hand
    SIZE FAnchorParentSize{}; // the parent's client size then

    TNotifyEvent FOnClick, FOnDblClick, FOnResize;
    TMouseEvent FOnMouseDown, FOnMouseUp;
    TMouseMoveEvent FOnMouseMove;
    TMouseWheelEvent FOnMouseWheel;
    TDragDropEvent FOnDragDrop;
    TDragOverEvent FOnDragOver;
    TEndDragEvent FOnEndDrag;
    TStartDragEvent FOnStartDrag;

    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    friend class TWinControl;
    bool FAnchorMoving = false;
};

// A canvas on the surface a control is drawn on: during a paint pass, the DC of that pass; otherwise its
// form's back buffer, with the origin at the control and the clip on its visible part.
class TControlCanvas : public TCanvas {
    MV_CLASS(TControlCanvas, TCanvas)
    explicit TControlCanvas(TControl* AControl) : FControl(AControl) {}
    // Binds the canvas to a paint pass's DC (already placed and clipped), or unbinds with nullptr.
    void BindDC(HDC DC) {
        SetHandle(DC);
        FBound = DC != nullptr;
    }
    // Runs a paint routine with the canvas bound to DC, and unbinds it afterwards, also on an exception.
    template <typename F> void PaintOn(HDC DC, F&& paint) {
        BindDC(DC);
        try {
            paint();
        } catch (...) {
            BindDC(nullptr);
            throw;
        }
        BindDC(nullptr);
    }

  protected:
    void PrepareDC() override;

  private:
    TControl* FControl;
    bool FBound = false;
};

class TGraphicControl : public TControl {
    MV_CLASS(TGraphicControl, TControl)
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const { return FCanvas; }
    // Draws the control on DC, whose origin is at the control and whose clip covers it.
    void PaintControl(HDC DC);

  protected:
    virtual void Paint() {}
    TControlCanvas* FCanvas;
};

class TWinControl : public TControl {
    MV_CLASS(TWinControl, TControl)
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    // The child (graphic ones included) at a client point, topmost first; nested descends into windowed
    // children. Invisible controls are skipped.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool Nested = false) const;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { GetHandle(); }

    // Paints this control and all its children (graphic ones included) into DC with this control's
    // top-left corner at (X, Y), within the DC's current clip.
    void PaintTo(HDC DC, int X, int Y);
    TBrush* GetBrush() { return &FBrush; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Realign() { AlignControls(nullptr); }
    virtual void AlignControls(TControl* AControl);
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    MV_EVENT_PROPERTY(TKeyEvent, OnKeyDown)
    MV_EVENT_PROPERTY(TKeyEvent, OnKeyUp)
    MV_EVENT_PROPERTY(TKeyPressEvent, OnKeyPress)
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    // Xlib's headers define KeyPress as a number: the method's name is kept out of their reach, so
    // either header may come first.
#pragma push_macro("KeyPress")
#undef KeyPress
    virtual void KeyPress(char& Key);
#pragma pop_macro("KeyPress")

  protected:
    virtual void CreateHandle();
    virtual void DestroyHandle();
    // Creates the window; a top-level window (no parent) is placed on the screen.
    virtual void CreateWnd();
    // The control's own appearance: its background; controls with a face draw it here.
    virtual void PaintWindow(HDC DC);
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void NotifyControls(UINT Msg);
    void ClientResized(int OldWidth, int OldHeight);

    std::vector<TControl*> FControls; // z-order, bottom first
    HWND FHandle = nullptr;
    TBrush FBrush;
    int FAlignLevel = 0;

  private:
    friend class TControl;
    TKeyEvent FOnKeyDown, FOnKeyUp;
    TKeyPressEvent FOnKeyPress;
};

// A windowed control with a canvas and a Paint of its own (panels and the like).
class TCustomControl : public TWinControl {
    MV_CLASS(TCustomControl, TWinControl)
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return FCanvas; }

  protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;
    TControlCanvas* FCanvas;
};

// Property entries a control class publishes again, with the platform's defaults.
namespace ControlProps {
TPropInfo Align();
TPropInfo Anchors();
TPropInfo Caption();
TPropInfo Color();
TPropInfo DragCursor();
TPropInfo DragMode();
TPropInfo Enabled();
TPropInfo Font();
TPropInfo ParentColor();
TPropInfo ParentFont();
TPropInfo ParentShowHint();
TPropInfo PopupMenu();
TPropInfo ShowHint();
TPropInfo Visible();
TPropInfo OnClick();
TPropInfo OnDragDrop();
TPropInfo OnDragOver();
TPropInfo OnEndDrag();
TPropInfo OnMouseDown();
TPropInfo OnMouseMove();
TPropInfo OnMouseUp();
TPropInfo OnMouseWheel();
TPropInfo OnResize();
TPropInfo OnStartDrag();
} // namespace ControlProps
