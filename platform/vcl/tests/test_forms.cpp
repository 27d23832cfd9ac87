#include "test_forms.h"

MV_CLASS_IMPL(TfrmPaint, TForm)

TfrmPaint::TfrmPaint(TComponent* AOwner) : TForm(AOwner) {
    PublishMethod("Shape1MouseDown", &TfrmPaint::Shape1MouseDown);
    PublishMethod("PanelWheel", &TfrmPaint::PanelWheel);
}

void TfrmPaint::Shape1MouseDown(TObject* Sender, TMouseButton, TShiftState Shift, int X, int Y) {
    if (ThrowOnMouseDown) throw EFOpenError("Cannot open file \"x.swf\". No such file or directory");
    Log.push_back("down " + static_cast<TComponent*>(Sender)->GetName() + " " + std::to_string(X) + "," +
                  std::to_string(Y) + (Shift.Contains(ssLeft) ? " left" : ""));
}

void TfrmPaint::PanelWheel(TObject* Sender, TShiftState, int WheelDelta, TPoint MousePos, bool& Handled) {
    Log.push_back("wheel " + static_cast<TComponent*>(Sender)->GetName() + " " + std::to_string(WheelDelta));
    Handled = true;
}

uint32_t PixelRGB(TCustomForm* Form, int X, int Y) {
    const MvDCPixels* px = Form->BackBufferPixels();
    if (!px || X < 0 || Y < 0 || X >= px->width || Y >= px->height) return 0xDEADBEEF;
    return px->at(X, Y) & 0xFFFFFF;
}
