// ID3 tags at the start of the MP3 files a movie loads.
#include "media/id3_tag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mv::engine::media::read_id3_frames({data, size});
    return 0;
}
