#include "vcl/radiogroup.h"

#include "vcl/forms.h"

#include <algorithm>

using namespace ControlProps;

MV_CLASS_IMPL(TCustomGroupBox, TCustomControl)
MV_CLASS_IMPL(
    TRadioGroup, TCustomGroupBox, Align(), Anchors(), Caption(), Color(),
    Prop("Columns", &TRadioGroup::GetColumns, &TRadioGroup::SetColumns).Default(1),
    Prop("Ctl3D", &TCustomGroupBox::GetCtl3D, &TCustomGroupBox::SetCtl3D)
        .Stored(+[](const TCustomGroupBox* c) { return !c->GetParentCtl3D(); }),
    DragCursor(), DragMode(), Enabled(), Font(),
    Prop("ItemIndex", &TRadioGroup::GetItemIndex, &TRadioGroup::SetItemIndex).Default(-1),
    Prop("Items", &TRadioGroup::GetItems, &TRadioGroup::SetItems), ParentColor(),
    Prop("ParentCtl3D", &TCustomGroupBox::GetParentCtl3D, &TCustomGroupBox::SetParentCtl3D).Default(true),
    ParentFont(), ParentShowHint(), PopupMenu(), ShowHint(),
    Prop("TabOrder", &TCustomGroupBox::GetTabOrder, &TCustomGroupBox::SetTabOrder).Default(-1),
    Prop("TabStop", &TCustomGroupBox::GetTabStop, &TCustomGroupBox::SetTabStop).Default(false), Visible(),
    OnClick(), OnDragDrop(), OnDragOver(), OnEndDrag(), OnMouseDown(), OnMouseMove(), OnMouseUp(),
    OnStartDrag())

namespace {
const bool registered = [] {
    RegisterClass(TRadioGroup::StaticClass());
    return true;
}();
} // namespace

// ---- TCustomGroupBox ----

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 185;
    FHeight = 105;
}

void TCustomGroupBox::SetCtl3D(bool Value) {
    if (FCtl3D == Value && !FParentCtl3D) return;
    FCtl3D = Value;
    FParentCtl3D = false;
    Invalidate();
}

void TCustomGroupBox::SetParentCtl3D(bool Value) {
    if (FParentCtl3D == Value) return;
    FParentCtl3D = Value;
    if (Value) FCtl3D = true;
    Invalidate();
}

// Measured on a memory DC of its own, so layout also works outside a paint pass (hit-testing a click).
int TCustomGroupBox::TextLineHeight() const {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, FFont->GetHandle());
    TEXTMETRICW tm{};
    const int height = GetTextMetricsW(dc, &tm) ? tm.tmHeight : 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    return height;
}

void TCustomGroupBox::Paint() {
    const int lineHeight = TextLineHeight();
    const RECT frame{0, lineHeight / 2 - 1, FWidth, FHeight};
    if (FCtl3D) {
        // Etched: a light frame one pixel right and down, under a shadow frame.
        FCanvas->GetBrush()->SetColor(clBtnHighlight);
        FCanvas->FrameRect(RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom});
        FCanvas->GetBrush()->SetColor(clBtnShadow);
        FCanvas->FrameRect(RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1});
    } else {
        FCanvas->GetBrush()->SetColor(clWindowFrame);
        FCanvas->FrameRect(frame);
    }
    if (FText.empty()) return;
    FCanvas->GetFont()->Assign(FFont);
    if (!FEnabled) FCanvas->GetFont()->SetColor(clGrayText);
    const SIZE ext = FCanvas->TextExtent(FText);
    // The caption interrupts the frame's top edge.
    FCanvas->GetBrush()->SetColor(FColor);
    FCanvas->FillRect(Bounds(8, 0, ext.cx, std::max<int>(lineHeight, ext.cy)));
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->TextOut(8, 0, FText);
    FCanvas->GetBrush()->SetStyle(bsSolid);
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
    FItems->OnChange = TNotifyEvent(this, &TRadioGroup::ItemsChanged);
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItemIndex(int Value) {
    if (ComponentState().Contains(csLoading)) {
        FItemIndex = Value;
        return;
    }
    Value = std::clamp(Value, -1, FItems->GetCount() - 1);
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    Invalidate();
    TControl::Click();
}

void TRadioGroup::SetColumns(int Value) {
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    Invalidate();
}

void TRadioGroup::ItemsChanged(TObject*) {
    if (ComponentState().Contains(csLoading)) return;
    FItemIndex = std::min(FItemIndex, FItems->GetCount() - 1);
    Invalidate();
}

void TRadioGroup::Loaded() {
    TCustomGroupBox::Loaded();
    FItemIndex = std::clamp(FItemIndex, -1, FItems->GetCount() - 1);
    Invalidate();
}

RECT TRadioGroup::ItemRect(int Index) const {
    return CellRect(Index, TextLineHeight());
}

// The room under the caption line (less a small bottom margin) is shared evenly by the rows of a column;
// what does not divide evenly is split above and below. Columns share the width inside the frame.
RECT TRadioGroup::CellRect(int Index, int LineHeight) const {
    const int count = FItems->GetCount();
    if (Index < 0 || Index >= count) return RECT{0, 0, 0, 0};
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int columnWidth = std::max((FWidth - 10) / FColumns, 0);
    const int room = std::max(FHeight - LineHeight - 5, 0);
    const int rowHeight = room / perColumn;
    const int top = LineHeight + 1 + (room % perColumn) / 2;
    return Bounds(8 + (Index / perColumn) * columnWidth, top + (Index % perColumn) * rowHeight, columnWidth,
                  rowHeight);
}

int TRadioGroup::ItemAtPos(int X, int Y) const {
    const int lineHeight = TextLineHeight();
    for (int i = 0, n = FItems->GetCount(); i < n; ++i) {
        const RECT r = CellRect(i, lineHeight);
        if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return i;
    }
    return -1;
}

void TRadioGroup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        FPressedItem = ItemAtPos(X, Y);
        // A click gives the group the keyboard, so the arrow keys move its selection next.
        if (TCustomForm* form = GetParentForm()) form->SetActiveControl(this);
    }
    TCustomGroupBox::MouseDown(Button, Shift, X, Y);
}

void TRadioGroup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomGroupBox::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const int pressed = FPressedItem;
    FPressedItem = -1;
    const bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
    if (pressed < 0) {
        // The frame and the caption belong to the group box, which reports its own clicks.
        if (inside && ItemAtPos(X, Y) < 0) TControl::Click();
        return;
    }
    if (ItemAtPos(X, Y) != pressed) return;
    // Like a radio button, the selected item reports a click again; another item is selected first.
    if (pressed == FItemIndex)
        TControl::Click();
    else
        SetItemIndex(pressed);
}

void TRadioGroup::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomGroupBox::KeyDown(Key, Shift); // an OnKeyDown handler may take the key
    const int count = FItems->GetCount();
    if (count == 0 || !FEnabled) return;
    int step;
    switch (Key) {
    case VK_UP:
    case VK_LEFT:
        step = -1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        step = 1;
        break;
    default:
        return;
    }
    Key = 0;
    // Round the items; from no selection forward starts at the first item and back at the last.
    if (FItemIndex < 0)
        SetItemIndex(step > 0 ? 0 : count - 1);
    else
        SetItemIndex((FItemIndex + step + count) % count);
}

void TRadioGroup::Paint() {
    TCustomGroupBox::Paint();
    FCanvas->GetFont()->Assign(FFont);
    if (!FEnabled) FCanvas->GetFont()->SetColor(clGrayText);
    const int lineHeight = TextLineHeight();
    for (int i = 0, n = FItems->GetCount(); i < n; ++i)
        PaintItem(i, CellRect(i, lineHeight));
}

void TRadioGroup::PaintItem(int Index, const RECT& Cell) {
    if (Cell.right <= Cell.left || Cell.bottom <= Cell.top) return;
    // The mark: a round well, with a dot in it when the item is selected.
    const int top = static_cast<int>(Cell.top) + (static_cast<int>(Cell.bottom - Cell.top) - MarkSize) / 2;
    FCanvas->GetPen()->SetColor(clBtnShadow);
    FCanvas->GetBrush()->SetColor(FEnabled ? clWindow : clBtnFace);
    FCanvas->Ellipse(Cell.left, top, Cell.left + MarkSize, top + MarkSize);
    if (Index == FItemIndex) {
        const TColor dot = FEnabled ? clWindowText : clGrayText;
        FCanvas->GetPen()->SetColor(dot);
        FCanvas->GetBrush()->SetColor(dot);
        FCanvas->Ellipse(Cell.left + 4, top + 4, Cell.left + MarkSize - 4, top + MarkSize - 4);
    }
    const AnsiString text = FItems->Get(Index);
    FCanvas->GetBrush()->SetStyle(bsClear);
    const SIZE ext = FCanvas->TextExtent(text);
    FCanvas->TextRect(Cell, Cell.left + MarkSize + 4, Cell.top + (Cell.bottom - Cell.top - ext.cy) / 2, text);
    FCanvas->GetBrush()->SetStyle(bsSolid);
}
