// Audio files a movie loads, as FFmpeg reads them from memory.
#include "media/audio_probe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mv::engine::media::probe_audio({data, size});
    return 0;
}
