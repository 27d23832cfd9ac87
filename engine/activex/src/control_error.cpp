/*
 * Carries failure texts through the calling thread's COM error object: one function installs a new
 * object, the other takes it off and reads it.
 */
#include "control_error.h"

#include "mv/sdk/typelib.h"
#include "win/comptr.h"

#include <string>

namespace mv::activex {

HRESULT report_error(HRESULT result, std::u16string_view description) {
    MvComPtr<ICreateErrorInfo> created;
    // Without an error object the caller still gets its own result code, only without words.
    if (FAILED(CreateErrorInfo(created.put())) || !created) return result;
    std::u16string source = u"mvFlash.Control";
    // A terminated, writable copy, which a string_view does not promise.
    std::u16string text(description);
    created->SetGUID(MvIidOf<ImvFlashPlayer>());
    created->SetSource(source.data());
    created->SetDescription(text.data());
    if (MvComPtr<IErrorInfo> info = created.as<IErrorInfo>()) SetErrorInfo(0, info.get());
    return result;
}

std::u16string take_error_description() {
    MvComPtr<IErrorInfo> info;
    // GetErrorInfo also clears the thread's object, so a second call finds none.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
    BSTR text = nullptr;
    std::u16string description;
    if (SUCCEEDED(info->GetDescription(&text)) && text) description.assign(text, SysStringLen(text));
    SysFreeString(text);
    return description;
}

} // namespace mv::activex
