// GUID text on arbitrary UTF-16 input: a string that parses formats back to itself (in upper case), and
// one that does not leaves GUID_NULL.
#include "win/com.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::u16string text(size / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
    GUID parsed;
    HRESULT hr = CLSIDFromString(text.c_str(), &parsed);
    if (hr != S_OK) {
        if (hr != CO_E_CLASSSTRING || !(parsed == GUID_NULL)) std::abort();
        return 0;
    }
    WCHAR back[39];
    if (StringFromGUID2(parsed, back, 39) != 39) std::abort();
    std::u16string upper = text.substr(0, text.find(u'\0'));
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - 32);
    if (upper != back) std::abort();
    return 0;
}
