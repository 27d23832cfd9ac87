#pragma once
// A caller's BSTR as text; a null BSTR is the empty string.

#include "win/oleauto.h"

#include <string>

namespace mv::activex {

inline std::u16string text_of(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

} // namespace mv::activex
