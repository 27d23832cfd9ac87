#pragma once
// The class factory of the Flash control: every CreateInstance makes a new control.

#include "win/comobject.h"

namespace mv::activex {

class ClassFactory final : public MvComObject<IClassFactory> {
  public:
    ClassFactory();
    ~ClassFactory() override;

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;
};

} // namespace mv::activex
