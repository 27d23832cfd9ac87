// TComponent: ownership (an owner frees what it owns), names, the loading/designing state, change
// notifications between components, and the table of handlers that form data binds events to by name.
#pragma once

#include "vcl/persistent.h"

#include <any>
#include <functional>
#include <vector>

class TReader;
class TWriter;

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;
enum TOperation { opInsert, opRemove };
using TGetChildProc = std::function<void(TComponent*)>;

class TComponent : public TPersistent {
    MV_CLASS(TComponent, TPersistent)
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const override { return FOwner; }
    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;
    int ComponentIndex() const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    TComponent* FindComponent(std::string_view AName) const;
    int FindComponentIndex(const TComponent* AComponent) const; // -1 when not owned here

    const AnsiString& GetName() const { return FName; }
    virtual void SetName(const AnsiString& NewName);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // Where a non-visual component sits on its form in the designer, kept in form data as "Left" and
    // "Top"; it means nothing at run time. Controls publish Left and Top of their own instead.
    int DesignLeft() const { return FDesignLeft; }
    int DesignTop() const { return FDesignTop; }
    void SetDesignPos(int Left, int Top) { FDesignLeft = Left, FDesignTop = Top; }
    void DefineProperties(TFiler& Filer) override;
    std::string GetNamePath() const override { return FName; }

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value, bool SetChildren = true);
    // Marks this component and everything it owns as being destroyed.
    void Destroying();

    // Asks to be told (Notification with opRemove) when AComponent is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Form data.
    virtual void Loaded();
    virtual void ReadState(TReader& Reader);
    virtual void WriteState(TWriter& Writer);
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root) {}
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* Value) {}

    // The methods form data may bind events to, by name (a form registers its handlers here).
    template <class Ev> void PublishMethod(const std::string& Name, const Ev& Handler) {
        FMethods.push_back({Name, std::any(Ev(Handler))});
    }
    template <class C, class... A> void PublishMethod(const std::string& Name, void (C::*Method)(A...)) {
        PublishMethod(Name, TEvent<A...>(static_cast<C*>(this), Method, Name));
    }
    const std::any* FindMethod(std::string_view Name) const;
    // An event bound to a published method, as form data would bind it (empty when unknown or mistyped).
    template <class Ev> Ev MethodAddress(std::string_view Name) const {
        const std::any* a = FindMethod(Name);
        const Ev* ev = a ? std::any_cast<Ev>(a) : nullptr;
        return ev ? *ev : Ev();
    }

  protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName);
    void SetStateItem(TComponentStateItem Item, bool On);

  private:
    friend class TReader;
    friend class TWriter;
    struct PublishedMethod {
        std::string Name;
        std::any Event;
    };
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void SendNotification(TComponent* AComponent, TOperation Operation) {
        Notification(AComponent, Operation);
    }

    TComponent* FOwner = nullptr;
    AnsiString FName;
    int FTag = 0;
    int FDesignLeft = 0, FDesignTop = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    std::vector<PublishedMethod> FMethods;
};
