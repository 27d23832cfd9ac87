// A graphic control that shows a picture.
#pragma once

#include "vcl/controls.h"
#include "vcl/picture.h"

class TImage : public TGraphicControl {
    MV_CLASS(TImage, TGraphicControl)
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    // Scale the picture to the control's size.
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Centre an unscaled picture in the control instead of placing it at the top-left corner.
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    // Kept for form data; the graphics drawn here are opaque, so it changes nothing yet.
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);

  protected:
    void Paint() override;

  private:
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false, FCenter = false, FTransparent = false;
};
