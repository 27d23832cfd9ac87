// The open dialog's file-name line.
#include "dialogs_parts.h"

#include <algorithm>

MV_CLASS_IMPL(TDialogEdit, TCustomControl)

namespace {
constexpr int kPadding = 3;
}

TDialogEdit::TDialogEdit(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 120;
    FHeight = 21;
    FColor = clWindow;
    FParentColor = false;
    // The constructor writes the colour field directly, which sends no CM_COLORCHANGED, so the
    // brush is matched by hand.
    FBrush.SetColor(FColor);
}

void TDialogEdit::SetText(const AnsiString& Value) {
    FText = Value;
    // FCursor is an index from 0 to the text's length and stands before the character at that
    // index; each edit must keep it in this range.
    FCursor = FText.size();
    Invalidate();
}

void TDialogEdit::KeyDown(WORD& Key, TShiftState Shift) {
    // Key is passed by reference, so the switch acts on whatever value the inherited handling
    // leaves in it.
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT:
        if (FCursor > 0) --FCursor;
        break;
    case VK_RIGHT:
        if (FCursor < FText.size()) ++FCursor;
        break;
    case VK_HOME:
        FCursor = 0;
        break;
    case VK_END:
        FCursor = FText.size();
        break;
    case VK_BACK:
        // Steps back first, then erases there: with "abc" and the cursor at 2, "b" goes and the
        // cursor ends at 1.
        if (FCursor > 0) FText.erase(--FCursor, 1);
        break;
    case VK_DELETE:
        if (FCursor < FText.size()) FText.erase(FCursor, 1);
        break;
    default:
        return;
    }
    Invalidate();
}

void TDialogEdit::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    // Control characters (Enter, Escape, Backspace ...) are keys, not text.
    if (static_cast<unsigned char>(Key) < 0x20 || Key == 0x7F) return;
    // Inserts at the old position and leaves the cursor after the new character.
    FText.insert(FCursor++, 1, Key);
    Invalidate();
}

void TDialogEdit::Paint() {
    const RECT r = GetClientRect();
    FCanvas->GetBrush()->SetColor(clBtnShadow);
    FCanvas->FrameRect(r);
    FCanvas->GetFont()->Assign(FFont);
    // At width 120 this is 114. A cursor 150 pixels into the text then scrolls by 37 and is drawn
    // at 116, the last column of the text area.
    const int inner = std::max(1, FWidth - 2 * kPadding);
    const int cursorX = FCanvas->TextWidth(FText.substr(0, FCursor));
    // Scroll just enough to keep the cursor in sight.
    if (cursorX - FScrollX > inner - 1) FScrollX = cursorX - inner + 1;
    if (cursorX < FScrollX) FScrollX = cursorX;
    const int textHeight = FCanvas->TextHeight("Wg");
    const int top = (FHeight - textHeight) / 2;
    // Keeps the text from painting a background box; the solid style is put back for later fills.
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->TextRect(RECT{kPadding, 1, FWidth - kPadding, FHeight - 1}, kPadding - FScrollX, top, FText);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    // The cursor mark.
    FCanvas->GetPen()->SetColor(clWindowText);
    int x = kPadding + cursorX - FScrollX;
    FCanvas->MoveTo(x, top);
    FCanvas->LineTo(x, top + textHeight);
}
