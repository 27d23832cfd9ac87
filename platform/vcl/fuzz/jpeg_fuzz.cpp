// JPEG files and picture data blocks from outside. Every failure must be EInvalidGraphic (or a stream
// error for a short block); nothing may crash, leak or take unbounded memory.
#include "vcl/jpeg.h"
#include "vcl/picture.h"
#include "vcl/streams.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromBytes(data, size);
    } catch (const EInvalidGraphic&) {
    }
    // The same bytes as a picture's stored block, so the class-name and size framing is covered too.
    TMemoryStream block;
    block.WriteBuffer(data, static_cast<int32_t>(size));
    block.SetPosition(0);
    TPicture picture;
    try {
        picture.ReadData(block);
    } catch (const EInvalidGraphic&) {
    } catch (const EStreamError&) {
    }
    return 0;
}
