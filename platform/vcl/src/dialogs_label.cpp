// The open dialog's text labels.
#include "dialogs_parts.h"

MV_CLASS_IMPL(TDialogLabel, TGraphicControl)

TDialogLabel::TDialogLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 80;
    FHeight = 16;
}

void TDialogLabel::Paint() {
    if (FText.empty()) return;
    FCanvas->GetFont()->Assign(FFont);
    FCanvas->GetBrush()->SetStyle(bsClear);
    AnsiString text = FText;
    if (EllipsisLeft && FCanvas->TextWidth(text) > FWidth) {
        // Drop leading characters until "..." and the rest fit: the end of a path says the most.
        size_t drop = 0;
        while (drop < FText.size() && FCanvas->TextWidth("..." + FText.substr(drop)) > FWidth)
            ++drop;
        text = "..." + FText.substr(drop);
    }
    SIZE ext = FCanvas->TextExtent(text);
    FCanvas->TextOut(0, (FHeight - ext.cy) / 2, text);
    FCanvas->GetBrush()->SetStyle(bsSolid);
}
