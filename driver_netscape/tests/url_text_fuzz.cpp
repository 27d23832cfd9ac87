// Fuzz target: the text routines that read URLs the plug-in asks for.
#include "mv_driver_netscape.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WideString text(reinterpret_cast<const char16_t*>(Data), Size / 2);
    DecodeUrlEscapes(text);
    ExtractUrlFileName(text);
    StripExtension(text);
    WideString rest = text;
    while (!rest.empty())
        NextToken(rest, u"=&?");
    return 0;
}
