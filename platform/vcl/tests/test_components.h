// Small component classes that exercise every kind of published property and form-data feature.
#pragma once

#include "support/form_text.h"
#include "vcl/collection.h"
#include "vcl/filer.h"

#include <string>
#include <vector>

enum TFruit { frApple, frBanana, frCherry };
MV_ENUM_NAMES(TFruit, "frApple", "frBanana", "frCherry");
using TFruits = TSet<TFruit>;

inline const TIdentMap& ShadeIdents() {
    static const TIdentMap map = {{0x0000FF, "shRed"}, {0x00FF00, "shGreen"}};
    return map;
}

// Records what happened, in order, across all test components.
inline std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

class TTestSub : public TPersistent {
    MV_CLASS(TTestSub, TPersistent)
    int GetSize() const { return FSize; }
    void SetSize(int v) { FSize = v; }
    AnsiString GetFace() const { return FFace; }
    void SetFace(const AnsiString& v) { FFace = v; }

  private:
    int FSize = 0;
    AnsiString FFace;
};

class TTestItem : public TCollectionItem {
    MV_CLASS(TTestItem, TCollectionItem)
    using TCollectionItem::TCollectionItem;
    AnsiString GetCaption() const { return FCaption; }
    void SetCaption(const AnsiString& v) { FCaption = v; }
    AnsiString GetDisplayName() const override { return FCaption.empty() ? "(none)" : FCaption; }
    std::string Blob;
    void DefineProperties(TFiler& Filer) override {
        Filer.DefineBinaryProperty(
            "Blob",
            [this](TStream& s) {
                Blob.assign(static_cast<size_t>(s.GetSize()), '\0');
                s.ReadBuffer(Blob.data(), static_cast<int32_t>(Blob.size()));
            },
            [this](TStream& s) { s.WriteBuffer(Blob.data(), static_cast<int32_t>(Blob.size())); },
            !Blob.empty());
    }

  private:
    AnsiString FCaption;
};

class TTestComp : public TComponent {
    MV_CLASS(TTestComp, TComponent)
    explicit TTestComp(TComponent* AOwner) : TComponent(AOwner), FItems(TTestItem::StaticClass()) {}
    ~TTestComp() override { EventLog().push_back("destroy " + GetName()); }

    int GetNumber() const { return FNumber; }
    void SetNumber(int v) { FNumber = v; }
    int64_t GetBig() const { return FBig; }
    void SetBig(int64_t v) { FBig = v; }
    bool GetFlag() const { return FFlag; }
    void SetFlag(bool v) { FFlag = v; }
    TFruit GetFruit() const { return FFruit; }
    void SetFruit(TFruit v) { FFruit = v; }
    TFruits GetFruits() const { return FFruits; }
    void SetFruits(TFruits v) { FFruits = v; }
    long double GetRatio() const { return FRatio; }
    void SetRatio(long double v) { FRatio = v; }
    float GetSmall() const { return FSmall; }
    void SetSmall(float v) { FSmall = v; }
    double GetPrice() const { return FPrice; }
    void SetPrice(double v) { FPrice = v; }
    double GetWhen() const { return FWhen; }
    void SetWhen(double v) { FWhen = v; }
    AnsiString GetText() const { return FText; }
    void SetText(const AnsiString& v) { FText = v; }
    WideString GetWide() const { return FWide; }
    void SetWide(const WideString& v) { FWide = v; }
    int GetShade() const { return FShade; }
    void SetShade(int v) { FShade = v; }
    TTestSub* GetSub() const { return const_cast<TTestSub*>(&FSub); }
    TCollection* GetItems() const { return const_cast<TCollection*>(&FItems); }
    TTestComp* GetBuddy() const { return FBuddy; }
    void SetBuddy(TTestComp* v) {
        FBuddy = v;
        if (v) v->FreeNotification(this);
    }
    TNotifyEvent GetOnPing() const { return FOnPing; }
    void SetOnPing(TNotifyEvent v) { FOnPing = std::move(v); }

    std::vector<std::string> Lines; // a defined (unpublished) list property
    bool LoadingSeenInLoaded = false;

    void DefineProperties(TFiler& Filer) override {
        Filer.DefineProperty(
            "Lines",
            [this](TReader& r) {
                r.ReadListBegin();
                while (!r.EndOfList())
                    Lines.push_back(r.ReadString());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (auto& l : Lines)
                    w.WriteString(l);
                w.WriteListEnd();
            },
            !Lines.empty());
    }
    void Loaded() override {
        LoadingSeenInLoaded = ComponentState().Contains(csLoading);
        TComponent::Loaded();
        EventLog().push_back("loaded " + GetName());
    }
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
    }
    void Ping(TObject* Sender) { EventLog().push_back("ping " + GetName()); }
    void Pong(TObject* Sender, int) {}

  private:
    int FNumber = 7;
    int64_t FBig = 0;
    bool FFlag = false;
    TFruit FFruit = frApple;
    TFruits FFruits;
    long double FRatio = 0;
    float FSmall = 0;
    double FPrice = 0;
    double FWhen = 0;
    AnsiString FText;
    WideString FWide;
    int FShade = 0;
    TTestSub FSub;
    TCollection FItems;
    TTestComp* FBuddy = nullptr;
    TNotifyEvent FOnPing;
};

inline void RegisterTestClasses() {
    RegisterClasses({TTestComp::StaticClass(), TTestItem::StaticClass()});
}
