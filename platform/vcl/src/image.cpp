/*
 * Implements a control that owns a picture and paints its graphic stretched, centred or at the top
 * left corner. Changes to the picture or to these options invalidate the control, and the actual
 * drawing happens later in Paint.
 */
#include "vcl/image.h"

#include "vcl/jpeg.h"

using namespace ControlProps;

MV_CLASS_IMPL(TImage, TGraphicControl, Align(), Anchors(),
              Prop("Center", &TImage::GetCenter, &TImage::SetCenter).Default(false), DragCursor(), DragMode(),
              Enabled(), ParentShowHint(), Prop("Picture", &TImage::GetPicture, &TImage::SetPicture),
              PopupMenu(), ShowHint(),
              Prop("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false),
              Prop("Transparent", &TImage::GetTransparent, &TImage::SetTransparent).Default(false), Visible(),
              OnClick(), OnDragDrop(), OnDragOver(), OnEndDrag(), OnMouseDown(), OnMouseMove(), OnMouseUp(),
              OnStartDrag())

namespace {
// Form data names these classes; register them when the library loads.
const bool registered = [] {
    RegisterClasses({TImage::StaticClass(), TPicture::StaticClass(), TJPEGImage::StaticClass()});
    return true;
}();
} // namespace

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    FWidth = 105;
    FHeight = 105;
    // The control owns the picture, and the handler relies on the captured this.
    FPicture->OnChange = TNotifyEvent([this](TObject*) { Invalidate(); });
}

TImage::~TImage() = default;

void TImage::SetStretch(bool Value) {
    FStretch = Value;
    Invalidate();
}
void TImage::SetCenter(bool Value) {
    FCenter = Value;
    Invalidate();
}
void TImage::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TImage::Paint() {
    TGraphic* graphic = FPicture->GetGraphic();
    if (!graphic || graphic->Empty()) return;
    // The control canvas clips to the control, so a larger picture is cut at its bounds.
    if (FStretch) {
        // Stretch takes precedence over Center and does not keep the aspect ratio.
        FCanvas->StretchDraw(GetClientRect(), graphic);
    } else if (FCenter) {
        // A picture larger than the control gets a negative offset: 205 pixels in a width of 105
        // start at -50, so both sides lose the same amount.
        FCanvas->Draw((FWidth - graphic->GetWidth()) / 2, (FHeight - graphic->GetHeight()) / 2, graphic);
    } else {
        FCanvas->Draw(0, 0, graphic);
    }
}
