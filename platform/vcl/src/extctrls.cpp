#include "vcl/extctrls.h"

using namespace ControlProps;

MV_CLASS_IMPL(TPanel, TCustomControl, Align(), Anchors(),
              Prop("BevelInner", &TPanel::GetBevelInner, &TPanel::SetBevelInner).Default(bvNone),
              Prop("BevelOuter", &TPanel::GetBevelOuter, &TPanel::SetBevelOuter).Default(bvRaised),
              Prop("BevelWidth", &TPanel::GetBevelWidth, &TPanel::SetBevelWidth).Default(1), Caption(),
              Prop("Color", &TControl::GetColor, &TControl::SetColor)
                  .Default(clBtnFace)
                  .Idents(ColorIdents())
                  .Stored(+[](const TControl* c) { return !c->GetParentColor(); }),
              Enabled(), Font(), ParentColor(), ParentFont(), ParentShowHint(), PopupMenu(), ShowHint(),
              Visible(), OnClick(), OnMouseDown(), OnMouseMove(), OnMouseUp(), OnMouseWheel(), OnResize())
MV_CLASS_IMPL(TShape, TGraphicControl, Align(), Anchors(), Prop("Brush", &TShape::GetBrush), DragCursor(),
              DragMode(), ParentShowHint(), Prop("Pen", &TShape::GetPen),
              Prop("Shape", &TShape::GetShape, &TShape::SetShape).Default(stRectangle), ShowHint(), Visible(),
              OnDragDrop(), OnDragOver(), OnEndDrag(), OnMouseDown(), OnMouseMove(), OnMouseUp(),
              OnStartDrag())
MV_CLASS_IMPL(TPaintBox, TGraphicControl, Align(), Anchors(), Color(), Font(), ParentColor(), ParentFont(),
              ParentShowHint(), PopupMenu(), ShowHint(), Visible(), OnClick(), OnMouseDown(), OnMouseMove(),
              OnMouseUp(), Prop("OnPaint", &TPaintBox::GetOnPaint, &TPaintBox::SetOnPaint))

// ---- TPanel ----

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = false;
    FBrush.SetColor(FColor);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    Invalidate();
}
void TPanel::SetBevelInner(TBevelCut Value) {
    FBevelInner = Value;
    Invalidate();
}
void TPanel::SetBevelWidth(int Value) {
    FBevelWidth = Value;
    Invalidate();
}

void TPanel::Paint() {
    RECT r = GetClientRect();
    auto frame = [&](TBevelCut cut) {
        if (cut == bvNone || cut == bvSpace) return;
        TColor topLeft = cut == bvRaised ? clBtnHighlight : clBtnShadow;
        TColor bottomRight = cut == bvRaised ? clBtnShadow : clBtnHighlight;
        for (int i = 0; i < FBevelWidth; ++i) {
            FCanvas->GetPen()->SetColor(topLeft);
            FCanvas->MoveTo(r.left, r.bottom - 1);
            FCanvas->LineTo(r.left, r.top);
            FCanvas->LineTo(r.right - 1, r.top);
            FCanvas->GetPen()->SetColor(bottomRight);
            FCanvas->LineTo(r.right - 1, r.bottom - 1);
            FCanvas->LineTo(r.left - 1, r.bottom - 1);
            r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
    };
    frame(FBevelOuter);
    frame(FBevelInner);
    if (!FText.empty()) {
        FCanvas->GetFont()->Assign(FFont);
        FCanvas->GetBrush()->SetStyle(bsClear);
        SIZE ext = FCanvas->TextExtent(FText);
        FCanvas->TextOut((FWidth - ext.cx) / 2, (FHeight - ext.cy) / 2, FText);
        FCanvas->GetBrush()->SetStyle(bsSolid);
    }
}

// ---- TShape ----

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 65;
    FHeight = 65;
    FBrush.OnChange = TNotifyEvent(this, &TShape::StyleChanged);
    FPen.OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

void TShape::SetShape(TShapeType Value) {
    FShape = Value;
    Invalidate();
}

void TShape::Paint() {
    FCanvas->GetPen()->Assign(&FPen);
    FCanvas->GetBrush()->Assign(&FBrush);
    int w = FWidth, h = FHeight, x = 0, y = 0;
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        int side = std::min(w, h);
        x = (w - side) / 2;
        y = (h - side) / 2;
        w = h = side;
    }
    if (FShape == stEllipse || FShape == stCircle)
        FCanvas->Ellipse(x, y, x + w, y + h);
    else
        FCanvas->Rectangle(x, y, x + w, y + h);
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 105;
    FHeight = 105;
}
