// EmvActiveXError: the error raised when a strict call on the control fails.
#include "mv_driver_activex.h"

#include <cstdio>

namespace {

std::string MessageFor(HRESULT ErrorCode, const WideString& Description) {
    if (!Description.empty()) return WideToAnsi(Description);
    char text[64];
    std::snprintf(text, sizeof text, "The Flash control failed (error %08X)",
                  static_cast<unsigned>(ErrorCode));
    return text;
}

WideString TakeString(BSTR& Text) {
    WideString result = Text ? WideString(Text, SysStringLen(Text)) : WideString();
    return result;
}

} // namespace

EmvActiveXError::EmvActiveXError(HRESULT AErrorCode, const WideString& ADescription)
    : Exception(MessageFor(AErrorCode, ADescription)), FErrorCode(AErrorCode), FDescription(ADescription) {}

void EmvActiveXError::Check(HRESULT AResult) {
    if (SUCCEEDED(AResult)) return;
    WideString description;
    MvComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        BSTR text = nullptr;
        if (SUCCEEDED(info->GetDescription(&text))) description = TakeString(text);
        SysFreeString(text);
    }
    throw EmvActiveXError(AResult, description);
}

void EmvActiveXError::CheckDispatch(HRESULT AResult, EXCEPINFO& AInfo) {
    if (AInfo.pfnDeferredFillIn) AInfo.pfnDeferredFillIn(&AInfo);
    WideString description = TakeString(AInfo.bstrDescription);
    HRESULT code = AResult == DISP_E_EXCEPTION && AInfo.scode ? AInfo.scode : AResult;
    MvClearExcepInfo(&AInfo);
    if (SUCCEEDED(AResult)) return;
    if (description.empty()) Check(code);
    throw EmvActiveXError(code, description);
}
