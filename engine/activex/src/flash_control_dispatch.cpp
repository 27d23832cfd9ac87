// Late binding (IDispatch over the dispatch table), error information and property browsing.
#include "control_error.h"
#include "dispatch_table.h"
#include "flash_control.h"

namespace mv::activex {

HRESULT FlashControl::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT FlashControl::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControl::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (cNames == 0) return S_OK;
    if (!rgszNames || !rgDispId) return E_POINTER;
    for (UINT i = 0; i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    // The first name is the member; the members have no named parameters to look up.
    if (rgszNames[0]) rgDispId[0] = dispatch_id_of(rgszNames[0]);
    return rgDispId[0] != DISPID_UNKNOWN && cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT FlashControl::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                             VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    MvComPtr<IOleObject> keep_alive(this);
    SetErrorInfo(0, nullptr);
    HRESULT hr = dispatch_invoke(*this, dispIdMember, wFlags, pDispParams, pVarResult, puArgErr);
    if (SUCCEEDED(hr) && (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
        property_changed(dispIdMember);
    // A member that failed with a description reports it as an exception, as automation callers expect.
    if (FAILED(hr) && pExcepInfo) {
        std::u16string description = take_error_description();
        if (!description.empty()) {
            *pExcepInfo = EXCEPINFO{};
            pExcepInfo->bstrSource = SysAllocString(u"mvFlash.Control");
            pExcepInfo->bstrDescription = SysAllocStringLen(description.data(), UINT(description.size()));
            pExcepInfo->scode = hr;
            return DISP_E_EXCEPTION;
        }
    }
    return hr;
}

HRESULT FlashControl::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == MvIidOf<ImvFlashPlayer>() || riid == IID_IDispatch ? S_OK : S_FALSE;
}

// The properties have no pages or predefined value lists to offer.
HRESULT FlashControl::GetDisplayString(DISPID, BSTR* pBstr) {
    if (pBstr) *pBstr = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControl::MapPropertyToPage(DISPID, CLSID* pClsid) {
    if (pClsid) *pClsid = GUID_NULL;
    return E_NOTIMPL;
}

HRESULT FlashControl::GetPredefinedStrings(DISPID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) {
    if (pCaStringsOut) *pCaStringsOut = CALPOLESTR{0, nullptr};
    if (pCaCookiesOut) *pCaCookiesOut = CADWORD{0, nullptr};
    return E_NOTIMPL;
}

HRESULT FlashControl::GetPredefinedValue(DISPID, DWORD, VARIANT* pVarOut) {
    if (pVarOut) VariantInit(pVarOut);
    return E_NOTIMPL;
}

} // namespace mv::activex
