// The URL routines take whatever text a movie asks for: none of them may fail on any input.
#include "mv_driver_activex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WideString text(reinterpret_cast<const char16_t*>(Data), Size / 2);
    (void)UrlFileName(text);
    (void)StripExtension(text);
    (void)WideReplaceAll(text, u"%", u"%25");
    (void)WideStrPos(text, u".swf");
    (void)DownloadLocation(text);
    if (Size < 64) (void)UrlFileExists(text); // touches the file system: short names only
    return 0;
}
