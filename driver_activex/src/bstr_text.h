// Wide strings across the control's interface: an owned BSTR made from a WideString, and back.
#pragma once

#include "vcl/sysutils.h"
#include "win/oleauto.h"

#include <memory>

struct TBstrFree {
    void operator()(OLECHAR* Text) const { SysFreeString(Text); }
};
using TBstr = std::unique_ptr<OLECHAR, TBstrFree>;

inline TBstr MakeBstr(const WideString& Text) {
    return TBstr(SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size())));
}

// The text of a BSTR the control handed out, which is then freed.
inline WideString TakeBstr(BSTR Text) {
    TBstr owned(Text);
    return Text ? WideString(Text, SysStringLen(Text)) : WideString();
}
