#include "mvdemofrm.h"

#include "win/strings.h"

MV_CLASS_IMPL(TfrmMVDemo, TForm)

TfrmMVDemo* frmMVDemo = nullptr;

const TmvUnit mvdemofrm = {"mvdemofrm", nullptr, nullptr};

TfrmMVDemo::TfrmMVDemo(TComponent* AOwner) : TForm(AOwner) {
    PublishMethod("SpeedButton1Click", &TfrmMVDemo::SpeedButton1Click);
    PublishMethod("SpeedButton2Click", &TfrmMVDemo::SpeedButton2Click);
    PublishMethod("RadioGroup1Click", &TfrmMVDemo::RadioGroup1Click);
    PublishMethod("CheckBox1Click", &TfrmMVDemo::CheckBox1Click);
}

template <class T> T* TfrmMVDemo::Bind(const char* Name) {
    auto* component = dynamic_cast<T*>(FindComponent(Name));
    if (!component)
        throw EComponentError(
            FmtMessage("The form data holds no %s of class %s", {Name, T::StaticClass()->Name}));
    return component;
}

void TfrmMVDemo::Loaded() {
    inherited::Loaded();
    Image1 = Bind<TImage>("Image1");
    mvFlashPlayer1 = Bind<TmvFlashPlayer>("mvFlashPlayer1");
    Panel1 = Bind<TPanel>("Panel1");
    SpeedButton1 = Bind<TSpeedButton>("SpeedButton1");
    SpeedButton2 = Bind<TSpeedButton>("SpeedButton2");
    RadioGroup1 = Bind<TRadioGroup>("RadioGroup1");
    CheckBox1 = Bind<TCheckBox>("CheckBox1");
    mvFlashList1 = Bind<TmvFlashList>("mvFlashList1");
    OpenDialog1 = Bind<TOpenDialog>("OpenDialog1");
}

void TfrmMVDemo::SpeedButton1Click(TObject*) {
    if (OpenDialog1->Execute()) mvFlashPlayer1->SetMovie(MvAnsiToWide(OpenDialog1->GetFileName()));
}

void TfrmMVDemo::SpeedButton2Click(TObject*) {
    if (!OpenDialog1->Execute()) return;
    // A file that cannot be opened raises here, before the player is touched.
    TFileStream stream(OpenDialog1->GetFileName(), fmOpenRead);
    mvFlashPlayer1->LoadMovieFromStream(&stream);
}

void TfrmMVDemo::RadioGroup1Click(TObject*) {
    mvFlashPlayer1->SetPlugin(RadioGroup1->GetItemIndex() == 0 ? mvActiveX : mvNetscape);
}

void TfrmMVDemo::CheckBox1Click(TObject*) {
    mvFlashPlayer1->SetUpdateRects(CheckBox1->GetChecked());
}
