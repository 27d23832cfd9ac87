// String conversions of VARIANT on arbitrary text: every target type either converts or fails with a
// conversion error, and nothing leaks or reads out of bounds.
#include "win/oleauto.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal =
        SysAllocStringByteLen(reinterpret_cast<const char*>(data), static_cast<UINT>(size & ~size_t(1)));
    const VARTYPE targets[] = {VT_I1, VT_UI1, VT_I2,  VT_UI2, VT_I4, VT_UI4,
                               VT_I8, VT_UI8, VT_INT, VT_R4,  VT_R8, VT_BOOL};
    for (VARTYPE vt : targets) {
        VARIANT out;
        VariantInit(&out);
        HRESULT hr = VariantChangeType(&out, &text, 0, vt);
        if (hr == S_OK) {
            if (out.vt != vt) std::abort();
            // A number converts back to text.
            if (VariantChangeType(&out, &out, 0, VT_BSTR) != S_OK) std::abort();
        } else if (hr != DISP_E_TYPEMISMATCH && hr != DISP_E_OVERFLOW) {
            std::abort();
        } else if (out.vt != VT_EMPTY) {
            std::abort();
        }
        VariantClear(&out);
    }
    VariantClear(&text);
    return 0;
}
