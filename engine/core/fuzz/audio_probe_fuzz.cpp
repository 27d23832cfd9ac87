// Audio files a movie loads, as FFmpeg reads and decodes them from memory.
#include "media/audio_probe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mv::engine::media::probe_audio({data, size}, true);
    return 0;
}
