// TEventDispatch: the sink through which the Flash control's events reach the driver.
#pragma once

#include "win/oleauto.h"

class TmvFlashDriverActiveX;

// One IDispatch face (also its IUnknown, and answered for the control's event interface ID). References
// count on the driver's counter; the driver creates and frees the sink, the control holds it only through
// the event connection. Every Invoke is handed to the driver's DispatchEvent and answered S_OK.
//
// An owner may free the driver from inside an event, while the control still holds the sink for the
// event round it is in. The driver then orphans the sink: it counts its references alone, passes
// nothing on, and frees itself with the last one.
class TEventDispatch final : public IDispatch {
  public:
    explicit TEventDispatch(TmvFlashDriverActiveX* AHost) : FHost(AHost) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // The driver goes: the sink lives on for the references the control still holds, or goes now.
    void Orphan();

  private:
    TmvFlashDriverActiveX* FHost; // not counted; null once orphaned
    ULONG FOwnCount = 0;          // the references the control holds
};

// Binds the FSCommand and FlashCall entries of the driver's handler table to its two handlers.
void BindFlashEventHandlers(TmvFlashDriverActiveX& Driver);
