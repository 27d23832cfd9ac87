#pragma once
// How a sound's samples are coded, as SWF sound tags and FLV audio tags describe them: the codec, the
// rate, the sample size and the channels.

#include <cstdint>

namespace mv::engine::media {

enum class SoundCodec : std::uint8_t {
    native_pcm = 0, // uncompressed, in the byte order of the machine that wrote it (little-endian)
    adpcm = 1,
    mp3 = 2,
    pcm_le = 3,
    nellymoser_16k = 4,
    nellymoser_8k = 5,
    nellymoser = 6,
    aac = 10,
    speex = 11,
    mp3_8k = 14,
};

struct SoundFormat {
    SoundCodec codec = SoundCodec::native_pcm;
    int rate_hz = 44100;
    bool sixteen_bit = true;
    bool stereo = false;
};

// The rate a SoundRate field (0..3) names.
inline int sound_rate_hz(unsigned field) {
    constexpr int rates[] = {5512, 11025, 22050, 44100};
    return rates[field & 3];
}

// The format the codec/rate/size/type bits of a sound tag describe (the codec in the top four bits).
inline SoundFormat sound_format_of_byte(std::uint8_t flags) {
    SoundFormat format;
    format.codec = static_cast<SoundCodec>(flags >> 4);
    format.rate_hz = sound_rate_hz((flags >> 2) & 3);
    format.sixteen_bit = (flags & 2) != 0;
    format.stereo = (flags & 1) != 0;
    return format;
}

} // namespace mv::engine::media
