// Group boxes and the radio group: a framed box with its caption on the top edge, and a group box that
// holds one radio item per string of its Items.
#pragma once

#include "vcl/controls.h"
#include "vcl/stringlist.h"

#include <memory>

// A frame with the caption drawn over its top edge, on the control's colour (its parent's by default).
// It also keeps the windowed-control settings that form data gives a group (Ctl3D, tab order and tab
// stop); only Ctl3D changes how it looks (an etched frame rather than a flat one).
class TCustomGroupBox : public TCustomControl {
    MV_CLASS(TCustomGroupBox, TCustomControl)
    explicit TCustomGroupBox(TComponent* AOwner);

    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    // Follows the parent's 3-D look; parents here have no setting of their own, so that look is 3-D.
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    int GetTabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }

  protected:
    void Paint() override;
    // The height of a line of text in the control's font: the caption band, and the unit of item layout.
    int TextLineHeight() const;

  private:
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    int FTabOrder = -1;
    bool FTabStop = false;
};

// Radio items laid out in Columns columns, filled column by column, sharing the height under the
// caption evenly. ItemIndex is the selected item, -1 for none.
//
// Setting ItemIndex clamps it to -1..Count-1, selects that item and fires OnClick when the selection
// changes (also to -1), except while form data is being read: then the value is kept as read (Items may
// come later in the data) and brought into range when loading ends, without OnClick. A left click on an
// item (pressed and released over the same one) and the arrow keys (moving round the items) select
// through the same setter; a click on the item already selected fires OnClick again, as a radio button
// reports every click, and so does a click on the frame or caption. When Items change, ItemIndex is kept
// in range without OnClick.
class TRadioGroup : public TCustomGroupBox {
    MV_CLASS(TRadioGroup, TCustomGroupBox)
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    TStrings* GetItems() const { return FItems.get(); }
    // Copies Value's strings into the group's own list.
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int GetColumns() const { return FColumns; }
    // Clamped to 1..16.
    void SetColumns(int Value);

    // Where item Index lies in the client area (empty for an index outside the list), and the item at a
    // client point (-1 when none).
    RECT ItemRect(int Index) const;
    int ItemAtPos(int X, int Y) const;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // OnClick comes from MouseUp and SetItemIndex, which tell item clicks from frame clicks.
    void Click() override {}
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void Loaded() override;

    static constexpr int MarkSize = 13;

  protected:
    void Paint() override;

  private:
    void ItemsChanged(TObject* Sender);
    RECT CellRect(int Index, int LineHeight) const;
    void PaintItem(int Index, const RECT& Cell);

    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    int FPressedItem = -1; // the item the left button went down on
};
