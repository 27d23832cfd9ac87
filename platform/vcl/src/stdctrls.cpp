/*
 * Implements a check box that draws itself on a canvas and cycles through its states on the space
 * key. KeyPress calls Toggle, Toggle picks the next state, and SetState stores it, asks for a
 * repaint and fires the click. Paint then reads the state, the enabled flag and the caption to
 * draw the box, the tick and the text.
 */
#include "vcl/stdctrls.h"

using namespace ControlProps;

MV_CLASS_IMPL(TCheckBox, TCustomControl,
              Prop("AllowGrayed", &TCheckBox::GetAllowGrayed, &TCheckBox::SetAllowGrayed).Default(false),
              Anchors(), Caption(),
              Prop("Checked", &TCheckBox::GetChecked, &TCheckBox::SetChecked).Default(false),
              Prop("Color", &TControl::GetColor, &TControl::SetColor)
                  .Default(clBtnFace)
                  .Idents(ColorIdents())
                  .Stored(+[](const TControl* c) { return !c->GetParentColor(); }),
              DragCursor(), DragMode(), Enabled(), Font(), ParentColor(), ParentFont(), ParentShowHint(),
              PopupMenu(), ShowHint(),
              Prop("State", &TCheckBox::GetState, &TCheckBox::SetState).Default(cbUnchecked), Visible(),
              OnClick(), OnDragDrop(), OnDragOver(), OnEndDrag(), OnMouseDown(), OnMouseMove(), OnMouseUp(),
              OnStartDrag())

namespace {
// Runs during static initialisation, so the class is in the registry before a form that names it
// has to be read.
const bool registered = [] {
    RegisterClass(TCheckBox::StaticClass());
    return true;
}();
} // namespace

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 97;
    FHeight = 17;
    FColor = clBtnFace;
    FParentColor = false;
    // FColor is assigned directly here, without the colour-changed message that would otherwise
    // copy it to the brush, so the brush is set by hand.
    FBrush.SetColor(FColor);
}

void TCheckBox::SetState(TCheckBoxState Value) {
    if (Value == FState) return;
    FState = Value;
    Invalidate();
    // A state read from form data must not act like a user's click, so the click is skipped while
    // csLoading is set.
    if (!ComponentState().Contains(csLoading)) TControl::Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it the grayed step
// is left out. A box that is already grayed still moves on to checked.
void TCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCheckBox::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    if (Key == ' ') Toggle();
}

void TCheckBox::Paint() {
    const int top = (FHeight - BoxSize) / 2;
    const RECT box{0, top, BoxSize, top + BoxSize};
    // Grayed and disabled share the same face colour and tick colour, so a disabled checked box
    // looks like a grayed one.
    FCanvas->GetBrush()->SetColor(FState == cbGrayed || !FEnabled ? clBtnFace : clWindow);
    FCanvas->FillRect(box);
    FCanvas->GetBrush()->SetColor(clBtnShadow);
    FCanvas->FrameRect(box);
    if (FState != cbUnchecked) {
        // A tick three pixels thick: down-right from the left, then up to the right.
        FCanvas->GetPen()->SetColor(FState == cbGrayed || !FEnabled ? clGrayText : clWindowText);
        for (int i = 0; i < 3; ++i) {
            FCanvas->MoveTo(3, top + 5 + i);
            FCanvas->LineTo(5, top + 7 + i);
            FCanvas->LineTo(10, top + 2 + i);
        }
    }
    if (!FText.empty()) {
        FCanvas->GetFont()->Assign(FFont);
        if (!FEnabled) FCanvas->GetFont()->SetColor(clGrayText);
        FCanvas->GetBrush()->SetStyle(bsClear);
        SIZE ext = FCanvas->TextExtent(FText);
        FCanvas->TextOut(BoxSize + 4, (FHeight - ext.cy) / 2, FText);
        FCanvas->GetBrush()->SetStyle(bsSolid);
    }
}
