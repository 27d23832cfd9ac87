/*
 * Gives controls their position, parent, colour, font, visibility and mouse input. Setters for
 * colour, font and the like store the value and send a CM_ message through Perform to WndProc,
 * which hands it to a handler; mouse messages take the same route to MouseDown, MouseMove, MouseUp
 * and Click, which fire the events. Positions are relative to the parent, so form and screen
 * coordinates are found by walking up FParent. A change on screen starts with Invalidate, which
 * marks a rectangle in the form, and drawing goes through a TControlCanvas whose origin and
 * clipping are set to the control. ControlProps supplies the property entries that derived classes
 * choose to publish.
 */
#include "vcl/controls.h"

#include "vcl/forms.h"

#include <algorithm>

using namespace ControlProps;

MV_CLASS_IMPL(TPopupMenu, TComponent)
MV_CLASS_IMPL(
    TControl, TComponent, Prop("Left", &TControl::GetLeft, &TControl::SetLeft),
    Prop("Top", &TControl::GetTop, &TControl::SetTop),
    Prop("Width", &TControl::GetWidth, &TControl::SetWidth),
    Prop("Height", &TControl::GetHeight, &TControl::SetHeight),
    Prop("Cursor", &TControl::GetCursor, &TControl::SetCursor).Default(crDefault).Idents(CursorIdents()),
    Prop("Hint", &TControl::GetHint, &TControl::SetHint))
MV_CLASS_IMPL(TControlCanvas, TCanvas)
MV_CLASS_IMPL(TGraphicControl, TControl)

const TIdentMap& CursorIdents() {
    // Idents() keeps only the address of this map, so it must be static; a local map would leave
    // the property entries with a dangling pointer.
    static const TIdentMap map = {
        {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
        {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
        {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
        {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
        {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
        {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
        {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
        {crSizeAll, "crSizeAll"}};
    return map;
}

// Alt has no MK_ flag in the message, so it is asked from GetKeyState, which is negative while the
// key is down. Example: Keys = 5 (MK_SHIFT 4 + MK_LBUTTON 1) gives ssShift and ssLeft.
TShiftState KeysToShiftState(WPARAM Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

namespace ControlProps {
// Each call builds a fresh entry, so every class table holds its own copy. The accessors belong to
// TControl, so only classes derived from it may list these entries.
TPropInfo Align() {
    return Prop("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alNone);
}
TPropInfo Anchors() {
    return Prop("Anchors", &TControl::GetAnchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
}
TPropInfo Caption() {
    return Prop("Caption", &TControl::GetCaption, &TControl::SetCaption);
}
// Stored only while ParentColor is false, so an inherited colour is not fixed in form data. The
// unary + turns the lambda into a function pointer: without it the template overload of Stored
// could not deduce its class, and the lambda would convert to bool and pick Stored(bool) with
// true.
TPropInfo Color() {
    return Prop("Color", &TControl::GetColor, &TControl::SetColor)
        .Default(clWindow)
        .Idents(ColorIdents())
        .Stored(+[](const TControl* c) { return !c->GetParentColor(); });
}
TPropInfo DragCursor() {
    return Prop("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor)
        .Default(crDrag)
        .Idents(CursorIdents());
}
TPropInfo DragMode() {
    return Prop("DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(dmManual);
}
TPropInfo Enabled() {
    return Prop("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
}
// Without a setter SetObj stays empty: the font object itself cannot be replaced through the
// property, only changed in place.
TPropInfo Font() {
    return Prop("Font", &TControl::GetFont).Stored(+[](const TControl* c) { return !c->GetParentFont(); });
}
TPropInfo ParentColor() {
    return Prop("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(true);
}
TPropInfo ParentFont() {
    return Prop("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true);
}
TPropInfo ParentShowHint() {
    return Prop("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true);
}
TPropInfo PopupMenu() {
    return Prop("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu);
}
TPropInfo ShowHint() {
    return Prop("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint).Stored(+[](const TControl* c) {
        return !c->GetParentShowHint();
    });
}
TPropInfo Visible() {
    return Prop("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
}
TPropInfo OnClick() {
    return Prop("OnClick", &TControl::GetOnClick, &TControl::SetOnClick);
}
TPropInfo OnDragDrop() {
    return Prop("OnDragDrop", &TControl::GetOnDragDrop, &TControl::SetOnDragDrop);
}
TPropInfo OnDragOver() {
    return Prop("OnDragOver", &TControl::GetOnDragOver, &TControl::SetOnDragOver);
}
TPropInfo OnEndDrag() {
    return Prop("OnEndDrag", &TControl::GetOnEndDrag, &TControl::SetOnEndDrag);
}
TPropInfo OnMouseDown() {
    return Prop("OnMouseDown", &TControl::GetOnMouseDown, &TControl::SetOnMouseDown);
}
TPropInfo OnMouseMove() {
    return Prop("OnMouseMove", &TControl::GetOnMouseMove, &TControl::SetOnMouseMove);
}
TPropInfo OnMouseUp() {
    return Prop("OnMouseUp", &TControl::GetOnMouseUp, &TControl::SetOnMouseUp);
}
TPropInfo OnMouseWheel() {
    return Prop("OnMouseWheel", &TControl::GetOnMouseWheel, &TControl::SetOnMouseWheel);
}
TPropInfo OnResize() {
    return Prop("OnResize", &TControl::GetOnResize, &TControl::SetOnResize);
}
TPropInfo OnStartDrag() {
    return Prop("OnStartDrag", &TControl::GetOnStartDrag, &TControl::SetOnStartDrag);
}
} // namespace ControlProps

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont) {
    // Changes to the font object come back to the control through this event, including those made
    // directly on the pointer GetFont returns.
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

// The control leaves its parent while its members are still intact; the font goes last.
TControl::~TControl() {
    Destroying();
    SetParent(nullptr);
    delete FFont;
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

// A null value or a component that is not a TWinControl is ignored, and the present parent stays.
void TControl::SetParentComponent(TComponent* Value) {
    if (auto* p = dynamic_cast<TWinControl*>(Value)) SetParent(p);
}

// The self check comes before the removal, so a refused call leaves the old parent in place.
// Removing before inserting keeps the control out of two parents at once; null only detaches.
// FParent is not assigned here but left to RemoveControl and InsertControl.
void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

// Invalidate runs on both sides of the assignment because it reads the current fields: the first
// call marks the area being left, the second the area now covered. OnResize fires for a change of
// size, not for a mere move, and not while loading.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool resized = AWidth != FWidth || AHeight != FHeight;
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    // During an AnchorMove the recorded baseline must survive, since later moves are computed from
    // it again.
    if (!FAnchorMoving) UpdateAnchorRules();
    RequestAlign();
    if (resized && !ComponentState().Contains(csLoading)) FOnResize(this);
}

// Adds up Left and Top from this control to just below the root, whose own position is left out.
// Example: a button at (10, 5) in a panel at (20, 30) on a form gives (30, 35); a control without
// a parent gives (0, 0).
TPoint TControl::ClientOriginInForm() const {
    TPoint p;
    for (const TControl* c = this; c->FParent; c = c->FParent) {
        p.x += c->FLeft;
        p.y += c->FTop;
    }
    return p;
}

// Adds the root's Left and Top, which ClientOriginInForm leaves out. With origin (30, 35) and the
// root at (100, 200), the point (1, 2) becomes (131, 237).
TPoint TControl::ClientToScreen(const TPoint& P) const {
    TPoint o = ClientOriginInForm();
    const TControl* top = this;
    while (top->FParent)
        top = top->FParent;
    return TPoint(P.x + o.x + top->FLeft, P.y + o.y + top->FTop);
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
    TPoint o = ClientToScreen(TPoint(0, 0));
    return TPoint(P.x - o.x, P.y - o.y);
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    RequestAlign();
}

// Taking a new baseline makes the new anchors count from the present bounds, so the change itself
// moves nothing.
void TControl::SetAnchors(TAnchors Value) {
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::RequestAlign() {
    if (FParent && FAlign != alNone) FParent->AlignControls(this);
}

// Records the baseline for AnchorMove: the bounds together with the parent's client size they
// belong to. Both must be taken at the same moment, or the next move starts from a false
// difference.
void TControl::UpdateAnchorRules() {
    FAnchorBounds = BoundsRect();
    FAnchorParentSize = FParent ? SIZE{FParent->ClientWidth(), FParent->ClientHeight()} : SIZE{0, 0};
}

// Computes from the recorded baseline, not from the previous step, so halving and clamping errors
// do not add up over many resizes. Example: bounds 10..60 in a parent 200 wide that becomes 240
// (delta 40): left and right anchored gives position 10, size 90; right only gives 50, size 50;
// neither gives 30, size 50; left only changes nothing. Aligned controls are skipped, as the
// parent's alignment places them.
void TControl::AnchorMove(int, int, int NewParentWidth, int NewParentHeight) {
    if (FAlign != alNone) return;
    auto axis = [](bool nearSide, bool farSide, LONG lo, LONG hi, int delta, int& pos, int& size) {
        pos = lo;
        size = hi - lo;
        if (nearSide && farSide)
            size += delta;
        else if (farSide)
            pos += delta;
        else if (!nearSide)
            pos += delta / 2; // anchored to neither side: keeps its place relative to the centre
    };
    int l, t, w, h;
    axis(FAnchors.Contains(akLeft), FAnchors.Contains(akRight), FAnchorBounds.left, FAnchorBounds.right,
         NewParentWidth - FAnchorParentSize.cx, l, w);
    axis(FAnchors.Contains(akTop), FAnchors.Contains(akBottom), FAnchorBounds.top, FAnchorBounds.bottom,
         NewParentHeight - FAnchorParentSize.cy, t, h);
    // Keeps SetBounds from replacing the baseline; it is cleared on the exception path too, or
    // later moves by the application would no longer be recorded.
    FAnchorMoving = true;
    try {
        // A parent shrunk too far gives a negative size, which is cut to 0. With the baseline
        // kept, a control 50 wide gets its 50 back when the parent grows again.
        SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    } catch (...) {
        FAnchorMoving = false;
        throw;
    }
    FAnchorMoving = false;
}

// A colour set explicitly ends the inheritance from the parent. CMParentColorChanged also comes
// through here and has to restore the flag afterwards.
void TControl::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

// Turning this on fetches the parent's colour at once: WParam 0 tells the handler to read it from
// FParent. Turning it off keeps the current colour.
void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (FParent && Value) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (FParent && Value) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// A changed font counts as the control's own, whoever changed it; CMParentFontChanged sets the
// flag again after copying the parent's.
void TControl::FontChanged(TObject*) {
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
    FParentShowHint = Value;
    if (Value && FParent) FShowHint = FParent->GetShowHint();
}

// Invalidate does nothing for an invisible control, so hiding must mark the area before FVisible
// changes and showing must mark it after.
void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    if (!Value) Invalidate();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value, 0);
    if (Value) Invalidate();
    RequestAlign();
}

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetCaption(const AnsiString& Value) {
    if (FText == Value) return;
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
    Invalidate();
}

// FreeNotification asks the menu to report its destruction; Notification then clears the pointer,
// which would otherwise dangle.
void TControl::SetPopupMenu(TPopupMenu* Value) {
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Runs the handler directly and returns when it is done, without a message queue. The result is 0
// unless a handler sets one.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

// The coordinates and shift state are unpacked before the message is known; they mean something
// only for the mouse messages, and the CM_ branches do not use them.
void TControl::WndProc(TMessage& Message) {
    auto x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
    TShiftState shift = KeysToShiftState(Message.WParam);
    switch (Message.Msg) {
    case CM_COLORCHANGED:
        CMColorChanged(Message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(Message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(Message);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(Message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(Message);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(Message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(Message);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        TMouseButton b = Message.Msg == WM_LBUTTONDOWN   ? mbLeft
                         : Message.Msg == WM_RBUTTONDOWN ? mbRight
                                                         : mbMiddle;
        if (b == mbLeft) FMouseDownInside = true;
        MouseDown(b, shift, x, y);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        TMouseButton b = Message.Msg == WM_LBUTTONUP   ? mbLeft
                         : Message.Msg == WM_RBUTTONUP ? mbRight
                                                       : mbMiddle;
        // A click needs a left press seen earlier and a release inside the client rectangle, whose
        // right and bottom edges are excluded: in one spanning 0..23, x = 22 clicks and x = 23
        // does not. The flag is cleared before MouseUp runs, and Click comes after it.
        bool click = b == mbLeft && FMouseDownInside;
        if (b == mbLeft) FMouseDownInside = false;
        MouseUp(b, shift, x, y);
        RECT r = GetClientRect();
        if (click && x >= r.left && x < r.right && y >= r.top && y < r.bottom) Click();
        break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        // The second press of a double click: no Click follows its release, as on the platform.
        TMouseButton b = Message.Msg == WM_LBUTTONDBLCLK   ? mbLeft
                         : Message.Msg == WM_RBUTTONDBLCLK ? mbRight
                                                           : mbMiddle;
        // FMouseDownInside is not set here, which is what keeps the next release from clicking.
        // MouseDown still runs, with ssDouble added to the shift state.
        if (b == mbLeft) DblClick();
        MouseDown(b, shift.Include(ssDouble), x, y);
        break;
    }
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_MOUSEWHEEL:
        // The position is passed on as it stands in LParam, with no conversion to client
        // coordinates.
        Message.Result = DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(Message.WParam), TPoint(x, y)) ? 1 : 0;
        break;
    default:
        break;
    }
}

void TControl::CMColorChanged(TMessage&) {
    Invalidate();
}

void TControl::CMMouseEnter(TMessage&) {}

void TControl::CMMouseLeave(TMessage&) {}

// A nonzero WParam means the sender supplies the colour in LParam; otherwise it is read from the
// parent. SetColor clears FParentColor when the colour differs, so the flag is set again last.
void TControl::CMParentColorChanged(TMessage& Message) {
    if (!FParentColor || !FParent) return;
    SetColor(Message.WParam ? static_cast<TColor>(Message.LParam) : FParent->FColor);
    FParentColor = true;
}

void TControl::CMFontChanged(TMessage&) {
    Invalidate();
}

// Assign changes the font and so reaches FontChanged, which clears FParentFont; the flag must be
// restored after the copy or the control would stop following its parent.
void TControl::CMParentFontChanged(TMessage&) {
    if (!FParentFont || !FParent) return;
    FFont->Assign(FParent->FFont);
    FParentFont = true;
}

void TControl::CMVisibleChanged(TMessage&) {}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FOnMouseUp(this, Button, Shift, X, Y);
}

// Stays unhandled unless the event handler sets the flag, and WndProc then answers 0.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::Click() {
    FOnClick(this);
}

void TControl::DblClick() {
    FOnDblClick(this);
}

// Bounds set during loading were recorded against whatever size the parent had then, so the
// baseline is taken again now that loading is done.
void TControl::Loaded() {
    TComponent::Loaded();
    UpdateAnchorRules();
    RequestAlign();
}

// Answers nullptr when the topmost parent is not a form; called on a form without a parent, it
// answers that form itself.
TCustomForm* TControl::GetParentForm() const {
    const TControl* top = this;
    while (top->FParent)
        top = top->FParent;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

// Does nothing for a hidden control or one not yet on a form. The rectangle is in the form's
// coordinates.
void TControl::Invalidate() {
    if (!FVisible) return;
    TCustomForm* form = GetParentForm();
    if (!form) return;
    TPoint o = ClientOriginInForm();
    form->InvalidateFormRect(Bounds(o.x, o.y, FWidth, FHeight));
}

void TControl::Update() {
    if (TCustomForm* form = GetParentForm()) form->Update();
}

// The end of FControls is the front and its beginning the back, as SendToBack shows. Erasing first
// keeps the control listed once.
void TControl::BringToFront() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    Invalidate();
}

// ---- TControlCanvas ----

void TControlCanvas::PrepareDC() {
    // A bound canvas keeps the handle, origin and clipping it has.
    if (FBound) return;
    TCustomForm* form = FControl->GetParentForm();
    HDC dc = form ? form->BackBufferDC() : nullptr;
    SetHandle(dc);
    if (!dc) return;
    TPoint o = FControl->ClientOriginInForm();
    // The visible part: the control clipped by every parent's client area.
    RECT vis = Bounds(o.x, o.y, FControl->GetWidth(), FControl->GetHeight());
    // Narrows the rectangle at each level, all in form coordinates. Example: a control spanning
    // 80..130 in a parent whose client area is 0..100 keeps 80..100.
    for (const TControl* p = FControl->GetParent(); p; p = p->GetParent()) {
        TPoint po = p->ClientOriginInForm();
        vis.left = std::max<LONG>(vis.left, po.x);
        vis.top = std::max<LONG>(vis.top, po.y);
        vis.right = std::min<LONG>(vis.right, po.x + p->ClientWidth());
        vis.bottom = std::min<LONG>(vis.bottom, po.y + p->ClientHeight());
    }
    // Clears what earlier drawing left on the DC. IntersectClipRect takes logical coordinates and
    // can only shrink the region, so the origins must be zero and the old clipping gone before it
    // is called.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    // A control wholly outside its parent gives right < left, say 120 and 100; max turns that into
    // the empty span 120..120 instead of a reversed rectangle.
    IntersectClipRect(dc, vis.left, vis.top, std::max(vis.left, vis.right), std::max(vis.top, vis.bottom));
    // Set after the clipping, which is held in device units and does not move with it. From here
    // (0, 0) is the control's top-left corner.
    SetViewportOrgEx(dc, o.x, o.y, nullptr);
    form->MarkPresent(vis);
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TControlCanvas(this)) {}

// Detaches here already, because the base destructor would do so only after the canvas is deleted.
TGraphicControl::~TGraphicControl() {
    Destroying();
    SetParent(nullptr);
    delete FCanvas;
}

void TGraphicControl::PaintControl(HDC DC) {
    FCanvas->PaintOn(DC, [this] { Paint(); });
}
