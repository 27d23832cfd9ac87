#pragma once
// Late binding for ImvFlashPlayer: the members by name and DISPID (the published type library's
// numbers), and IDispatch::Invoke turned into calls of the interface's own methods, with argument
// conversion through VariantChangeType.

#include "mv/sdk/typelib.h"

#include <string_view>

namespace mv::activex {

namespace dispid {
constexpr DISPID ready_state = -525;
constexpr DISPID total_frames = 124;
constexpr DISPID playing = 125;
constexpr DISPID quality = 105;
constexpr DISPID scale_mode = 120;
constexpr DISPID align_mode = 121;
constexpr DISPID background_color = 123;
constexpr DISPID loop = 106;
constexpr DISPID movie = 102;
constexpr DISPID frame_num = 107;
constexpr DISPID wmode = MV_DISPID_WMODE; // 133
constexpr DISPID menu = 135;
constexpr DISPID base = 136;
} // namespace dispid

// The DISPID of the member called `name` (without regard to case), or DISPID_UNKNOWN.
DISPID dispatch_id_of(std::u16string_view name);

// IDispatch::Invoke for member `id` of `target`. Arguments in `params` are in reverse order, as usual;
// a property put carries its value as the one named argument DISPID_PROPERTYPUT. On a conversion
// failure *arg_error (when given) is the index of the offending argument in params->rgvarg.
HRESULT dispatch_invoke(ImvFlashPlayer& target, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                        UINT* arg_error);

} // namespace mv::activex
