// Buttons drawn on their parent: the speed button.
#pragma once

#include "vcl/controls.h"

#include <memory>

// A button without a window: pressed while the left button is held over it, and clicked (OnClick) when
// released over it. A flat button shows a frame only while pressed, on its parent's background. The
// glyph's bottom-left pixel gives its transparent colour.
class TSpeedButton : public TGraphicControl {
    MV_CLASS(TSpeedButton, TGraphicControl)
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    // Drawn left of the caption; the bitmap is the button's own, SetGlyph copies into it.
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    // Whether the button is shown pressed right now.
    bool IsPressed() const { return FPressed; }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  protected:
    void Paint() override;

  private:
    void SetPressed(bool Value);
    void DrawGlyph(int X, int Y);
    bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight; }
    std::unique_ptr<TBitmap> FGlyph;
    bool FFlat = false;
    bool FPressed = false;
    bool FTracking = false; // the left button went down on this button and is still held
};
