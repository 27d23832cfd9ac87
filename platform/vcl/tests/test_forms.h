// A form stored as text (tests/forms/tfrmpaint.txt), compiled at build time into the resource TFRMPAINT:
// a dark form with a left-aligned panel holding a lime square, and a red shape with a blue frame.
#pragma once

#include "vcl/extctrls.h"
#include "vcl/forms.h"

#include <string>
#include <vector>

class TfrmPaint : public TForm {
    MV_CLASS(TfrmPaint, TForm)
    explicit TfrmPaint(TComponent* AOwner);
    TPanel* Panel1() const { return static_cast<TPanel*>(FindComponent("Panel1")); }
    TShape* Shape1() const { return static_cast<TShape*>(FindComponent("Shape1")); }
    TShape* Shape2() const { return static_cast<TShape*>(FindComponent("Shape2")); }

    void Shape1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PanelWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);

    std::vector<std::string> Log;
    bool ThrowOnMouseDown = false;
};

// RGB of a back-buffer pixel (0xRRGGBB).
uint32_t PixelRGB(TCustomForm* Form, int X, int Y);
