#pragma once
// How the control reports a failure with words: the thread's COM error object (CreateErrorInfo,
// SetErrorInfo), which a container reads after a failed call on ImvFlashPlayer.

#include "win/oleauto.h"

#include <string_view>

namespace mv::activex {

// Result codes of the OLE data and registration families that the platform headers do not list.
constexpr HRESULT DV_E_DVASPECT = MV_HR(0x8004006B);
constexpr HRESULT SELFREG_E_CLASS = MV_HR(0x80040201);

// Sets the error object (source, description, the control's interface) and returns `result`.
HRESULT report_error(HRESULT result, std::u16string_view description);
// The description of the thread's error object, taken and cleared (empty when there is none).
std::u16string take_error_description();

} // namespace mv::activex
