// TObject (the root: class identity) and TPersistent (objects that can be assigned and stored).
#pragma once

#include "vcl/typinfo.h"

class TFiler;

class TObject {
  public:
    virtual ~TObject() = default;
    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassType()->Name; }
    bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }
};

class TPersistent : public TObject {
    MV_CLASS(TPersistent, TObject)
    // Copies Source's state; the default asks Source to assign itself, and reports when neither can.
    virtual void Assign(TPersistent* Source);
    // Declares unpublished data that form data stores (binary blocks and the like).
    virtual void DefineProperties(TFiler& Filer) {}
    // The object that owns this one, for name paths (a collection's component, an item's collection).
    virtual TPersistent* GetOwner() const { return nullptr; }
    virtual std::string GetNamePath() const;

  protected:
    virtual void AssignTo(TPersistent* Dest) const;
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};
