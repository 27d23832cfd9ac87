// Unit mvdemofrm: the demo's main form. A player over a background picture, and a side panel whose
// buttons open a movie file by name or as a stream, choose the Flash engine and switch the debug frames
// of rendered rectangles. The form is stored as form data (resource TFRMMVDEMO).
#pragma once

#include "mv_flashplayer.h"
#include "mv_units.h"
#include "vcl/buttons.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/image.h"
#include "vcl/radiogroup.h"
#include "vcl/stdctrls.h"

class TfrmMVDemo : public TForm {
    MV_CLASS(TfrmMVDemo, TForm)
    explicit TfrmMVDemo(TComponent* AOwner);
    void Loaded() override;

    // The components of the form data, bound by name once it was read.
    TImage* Image1 = nullptr;
    TmvFlashPlayer* mvFlashPlayer1 = nullptr;
    TPanel* Panel1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TmvFlashList* mvFlashList1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

    // "Open...": plays the chosen file by name.
    void SpeedButton1Click(TObject* Sender);
    // "Open Stream...": hands the chosen file to the player as a stream.
    void SpeedButton2Click(TObject* Sender);
    // The engine choice: "ActiveX" (item 0) or "Netscape".
    void RadioGroup1Click(TObject* Sender);
    // "Update Rects": red frames around rendered rectangles.
    void CheckBox1Click(TObject* Sender);

  private:
    template <class T> T* Bind(const char* Name);
};

extern TfrmMVDemo* frmMVDemo;

extern const TmvUnit mvdemofrm;
