// Simple controls: panels, shapes and paint boxes.
#pragma once

#include "vcl/controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
MV_ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");
MV_ENUM_NAMES(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle");

// A windowed container with an optional bevel and a centred caption.
class TPanel : public TCustomControl {
    MV_CLASS(TPanel, TCustomControl)
    explicit TPanel(TComponent* AOwner);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);

  protected:
    void Paint() override;

  private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
};

// A graphic control that draws a filled shape with its pen and brush.
class TShape : public TGraphicControl {
    MV_CLASS(TShape, TGraphicControl)
    explicit TShape(TComponent* AOwner);
    TBrush* GetBrush() const { return const_cast<TBrush*>(&FBrush); }
    TPen* GetPen() const { return const_cast<TPen*>(&FPen); }
    TShapeType GetShape() const { return FShape; }
    void SetShape(TShapeType Value);

  protected:
    void Paint() override;

  private:
    void StyleChanged(TObject*) { Invalidate(); }
    TBrush FBrush;
    TPen FPen;
    TShapeType FShape = stRectangle;
};

// A graphic control whose drawing is its OnPaint handler.
class TPaintBox : public TGraphicControl {
    MV_CLASS(TPaintBox, TGraphicControl)
    explicit TPaintBox(TComponent* AOwner);
    MV_EVENT_PROPERTY(TNotifyEvent, OnPaint)

  protected:
    void Paint() override { FOnPaint(this); }

  private:
    TNotifyEvent FOnPaint;
};
