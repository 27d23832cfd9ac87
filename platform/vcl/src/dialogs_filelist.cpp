// The open dialog's folder listing control.
#include "dialogs_parts.h"

#include <algorithm>

MV_CLASS_IMPL(TDialogFileList, TCustomControl)

namespace {
constexpr int kBorder = 1;
constexpr int kTextLeft = 22;
constexpr TColor kFolderColor = 0x4CC8F0; // a manila yellow (0x00BBGGRR)
} // namespace

TDialogFileList::TDialogFileList(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 200;
    FHeight = 120;
    FColor = clWindow;
    FParentColor = false;
    FBrush.SetColor(FColor);
}

// The old selection and scroll position refer to the old entries, so both are reset. OnSelect is
// not raised.
void TDialogFileList::SetItems(std::vector<TFileListEntry> Items) {
    FItems = std::move(Items);
    FItemIndex = -1;
    FTopIndex = 0;
    Invalidate();
}

int TDialogFileList::VisibleRows() const {
    // Counts whole rows only, and at least one, so a very low control still has a row to scroll
    // by.
    return std::max(1, (FHeight - 2 * kBorder) / RowHeight);
}

// The last permitted top row is the one that fills the view: with 10 items and 4 rows it is 6. A
// list that fits stays at 0.
void TDialogFileList::ScrollTo(int Top) {
    int maxTop = std::max(0, static_cast<int>(FItems.size()) - VisibleRows());
    Top = std::clamp(Top, 0, maxTop);
    if (Top == FTopIndex) return;
    FTopIndex = Top;
    Invalidate();
}

// An index of -1 means no selection, and larger values stop at the last item. It does not raise
// OnSelect; MouseDown does that for user clicks.
void TDialogFileList::SetItemIndex(int Index) {
    if (FItems.empty())
        Index = -1;
    else
        Index = std::clamp(Index, -1, static_cast<int>(FItems.size()) - 1);
    if (Index != FItemIndex) {
        FItemIndex = Index;
        Invalidate();
    }
    if (Index < 0) return;
    // Scrolls as little as possible, even if the selection did not change. With 4 rows and top 0,
    // choosing item 5 moves the top to 2, so items 2 to 5 show.
    if (Index < FTopIndex)
        ScrollTo(Index);
    else if (Index >= FTopIndex + VisibleRows())
        ScrollTo(Index - VisibleRows() + 1);
}

// Returns an empty rectangle for an index outside the list or scrolled out of view.
RECT TDialogFileList::ItemRect(int Index) const {
    int row = Index - FTopIndex;
    if (Index < 0 || Index >= static_cast<int>(FItems.size()) || row < 0 || row >= VisibleRows())
        return RECT{0, 0, 0, 0};
    int top = kBorder + row * RowHeight;
    return RECT{kBorder, top, FWidth - kBorder, top + RowHeight};
}

int TDialogFileList::ItemAtPos(int X, int Y) const {
    if (X < kBorder || X >= FWidth - kBorder || Y < kBorder || Y >= FHeight - kBorder) return -1;
    int row = (Y - kBorder) / RowHeight;
    // The strip below the last whole row belongs to no item, which matches ItemRect.
    if (row >= VisibleRows()) return -1;
    int index = FTopIndex + row;
    return index < static_cast<int>(FItems.size()) ? index : -1;
}

void TDialogFileList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The second press of a double click selects nothing new: by then the list may show another folder.
    if (Button != mbLeft || Shift.Contains(ssDouble)) return;
    int index = ItemAtPos(X, Y);
    if (index < 0) return;
    // The selection is stored before OnSelect, so the handler can read the new index.
    SetItemIndex(index);
    OnSelect(this);
}

void TDialogFileList::DblClick() {
    TCustomControl::DblClick();
    // Acts on the item selected by the first press. This runs before the MouseDown of the second
    // press, so the handler may already have replaced the list by then.
    if (FItemIndex >= 0) OnActivate(this);
}

bool TDialogFileList::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // A notch of 120 scrolls three rows up and -120 three rows down; ScrollTo keeps the result in
    // range.
    ScrollTo(FTopIndex - WheelDelta / WHEEL_DELTA * 3);
    return true;
}

void TDialogFileList::Paint() {
    const RECT r = GetClientRect();
    FCanvas->GetBrush()->SetColor(clBtnShadow);
    FCanvas->FrameRect(r);
    FCanvas->GetFont()->Assign(FFont);
    const int rows = VisibleRows();
    for (int row = 0; row < rows; ++row) {
        int index = FTopIndex + row;
        // The list may end before the view does, and the rows left over show the background.
        if (index >= static_cast<int>(FItems.size())) break;
        const TFileListEntry& item = FItems[static_cast<size_t>(index)];
        RECT line = ItemRect(index);
        bool selected = index == FItemIndex;
        if (selected) {
            FCanvas->GetBrush()->SetColor(clHighlight);
            FCanvas->FillRect(line);
        }
        // A folder is a tabbed manila box; a file is a white page.
        int x = line.left + 4, y = line.top + 3;
        if (item.IsFolder) {
            FCanvas->GetBrush()->SetColor(kFolderColor);
            FCanvas->FillRect(RECT{x, y, x + 6, y + 2});
            FCanvas->FillRect(RECT{x, y + 2, x + 14, y + 11});
            FCanvas->GetBrush()->SetColor(clGray);
            FCanvas->FrameRect(RECT{x, y + 2, x + 14, y + 11});
        } else {
            FCanvas->GetBrush()->SetColor(clWhite);
            FCanvas->FillRect(RECT{x + 2, y - 1, x + 12, y + 12});
            FCanvas->GetBrush()->SetColor(clGray);
            FCanvas->FrameRect(RECT{x + 2, y - 1, x + 12, y + 12});
        }
        // Set again for each row, because the selected row needs a colour that stands out on the
        // highlight.
        FCanvas->GetFont()->SetColor(selected ? clHighlightText : clWindowText);
        FCanvas->GetBrush()->SetStyle(bsClear);
        SIZE ext = FCanvas->TextExtent(item.Name);
        // The text is clipped short of the right edge, leaving room for the scroll mark drawn
        // after the rows.
        FCanvas->TextRect(RECT{line.left + kTextLeft, line.top, line.right - 6, line.bottom},
                          line.left + kTextLeft, line.top + (RowHeight - ext.cy) / 2, item.Name);
        FCanvas->GetBrush()->SetStyle(bsSolid);
    }
    // A thin scroll mark on the right when not everything fits.
    int count = static_cast<int>(FItems.size());
    if (count > rows) {
        int track = FHeight - 2 * kBorder;
        // The thumb's share of the track equals the visible share of the list, but never under 8
        // pixels. With a track of 100, 5 rows and 20 items it is 25 high; at the last top index,
        // 15, it starts at 76 and ends exactly at the track's end, 101.
        int thumb = std::max(8, track * rows / count);
        int top = kBorder + (track - thumb) * FTopIndex / std::max(1, count - rows);
        FCanvas->GetBrush()->SetColor(clBtnShadow);
        FCanvas->FillRect(RECT{FWidth - kBorder - 4, top, FWidth - kBorder - 1, top + thumb});
    }
}
