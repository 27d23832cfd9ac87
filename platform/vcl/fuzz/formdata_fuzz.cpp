// Form data from outside: binary form data read into a live root, binary turned into text, and text
// compiled into binary. Every failure must be one of the library's exceptions; nothing may crash or leak.
#include "vcl/collection.h"
#include "vcl/extctrls.h"
#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/formtext.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

class TFuzzItem : public TCollectionItem {
    MV_CLASS(TFuzzItem, TCollectionItem)
    using TCollectionItem::TCollectionItem;
    AnsiString GetCaption() const { return FCaption; }
    void SetCaption(const AnsiString& v) { FCaption = v; }
    void DefineProperties(TFiler& Filer) override {
        Filer.DefineBinaryProperty(
            "Data", [this](TStream& s) { FData.LoadFromStream(s); },
            [this](TStream& s) { FData.SaveToStream(s); }, FData.GetSize() > 0);
    }

  private:
    AnsiString FCaption;
    TMemoryStream FData;
};

enum TFuzzKind { fkOne, fkTwo };

} // namespace

MV_ENUM_NAMES(TFuzzKind, "fkOne", "fkTwo");

namespace {

class TFuzzComp : public TComponent {
    MV_CLASS(TFuzzComp, TComponent)
    explicit TFuzzComp(TComponent* AOwner) : TComponent(AOwner), FItems(TFuzzItem::StaticClass()) {}
    int GetNumber() const { return FNumber; }
    void SetNumber(int v) { FNumber = v; }
    TFuzzKind GetKind() const { return FKind; }
    void SetKind(TFuzzKind v) { FKind = v; }
    TSet<TFuzzKind> GetKinds() const { return FKinds; }
    void SetKinds(TSet<TFuzzKind> v) { FKinds = v; }
    WideString GetText() const { return FText; }
    void SetText(const WideString& v) { FText = v; }
    long double GetRatio() const { return FRatio; }
    void SetRatio(long double v) { FRatio = v; }
    TCollection* GetItems() const { return const_cast<TCollection*>(&FItems); }
    TFuzzComp* GetLink() const { return FLink; }
    void SetLink(TFuzzComp* v) { FLink = v; }
    TNotifyEvent GetOnEvent() const { return FOnEvent; }
    void SetOnEvent(TNotifyEvent v) { FOnEvent = std::move(v); }
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
    }
    void Handler(TObject*) {}

  private:
    int FNumber = 0;
    TFuzzKind FKind = fkOne;
    TSet<TFuzzKind> FKinds;
    WideString FText;
    long double FRatio = 0;
    TCollection FItems;
    TFuzzComp* FLink = nullptr;
    TNotifyEvent FOnEvent;
};

} // namespace

MV_CLASS_IMPL(TFuzzItem, TCollectionItem, Prop("Caption", &TFuzzItem::GetCaption, &TFuzzItem::SetCaption))
MV_CLASS_IMPL(TFuzzComp, TComponent, Prop("Number", &TFuzzComp::GetNumber, &TFuzzComp::SetNumber).Default(0),
              Prop("Kind", &TFuzzComp::GetKind, &TFuzzComp::SetKind).Default(fkOne),
              Prop("Kinds", &TFuzzComp::GetKinds, &TFuzzComp::SetKinds),
              Prop("Text", &TFuzzComp::GetText, &TFuzzComp::SetText),
              Prop("Ratio", &TFuzzComp::GetRatio, &TFuzzComp::SetRatio), Prop("Items", &TFuzzComp::GetItems),
              Prop("Link", &TFuzzComp::GetLink, &TFuzzComp::SetLink),
              Prop("OnEvent", &TFuzzComp::GetOnEvent, &TFuzzComp::SetOnEvent))

namespace {

void ReadBinary(TMemoryStream& data) {
    auto root = std::make_unique<TFuzzComp>(nullptr);
    root->PublishMethod("Handler", &TFuzzComp::Handler);
    try {
        data.SetPosition(0);
        data.ReadComponent(root.get());
        // What was read must write back out.
        TMemoryStream out;
        out.WriteComponent(root.get());
    } catch (const Exception&) {
    }
    // The same data as a form with the library's own controls (headless).
    try {
        auto form = std::make_unique<TForm>(nullptr);
        data.SetPosition(0);
        data.ReadComponent(form.get());
        form->Show();
        form->Update();
    } catch (const Exception&) {
    }
    try {
        data.SetPosition(0);
        TMemoryStream text;
        ObjectBinaryToText(data, text);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = [] {
        VclSetHeadless(true);
        VclInitialize();
        RegisterClasses({TFuzzComp::StaticClass(), TFuzzItem::StaticClass()});
        return true;
    }();
    static_cast<void>(initialised);
    TMemoryStream input;
    input.WriteBuffer(data, static_cast<int32_t>(size));
    if (size >= 4 && std::memcmp(data, "TPF0", 4) == 0) {
        ReadBinary(input);
        return 0;
    }
    // Text: compile it, and read what compiles.
    TMemoryStream binary;
    try {
        input.SetPosition(0);
        ObjectTextToBinary(input, binary);
    } catch (const Exception&) {
        return 0;
    }
    ReadBinary(binary);
    return 0;
}

// Font lookup keeps a cache for the life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
