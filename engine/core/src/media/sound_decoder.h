#pragma once
// Turns coded sound into the mixer's PCM (AudioOutput's rate, interleaved stereo, signed 16-bit) with
// FFmpeg's decoders and its resampler: uncompressed PCM, ADPCM, MP3, Nellymoser, Speex and AAC. A
// decoder keeps its state between calls, so a stream can be fed a block at a time. One decoder gives
// at most ten minutes of sound; what comes after is dropped.
//
//   media::SoundDecoder decoder(format);
//   std::vector<std::int16_t> pcm;
//   decoder.decode(block, pcm);   // appends what the block held
//   decoder.flush(pcm);           // and what the codec still held back

#include "media/sound_format.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct AVCodecParameters;

namespace mv::engine::media {

class SoundDecoder {
  public:
    explicit SoundDecoder(const SoundFormat& format);
    // For an audio stream FFmpeg's demuxer found in a file; decode() then takes its packets.
    explicit SoundDecoder(const AVCodecParameters& parameters);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // False when FFmpeg has no decoder for the format here; such a decoder yields nothing.
    bool usable() const;
    // AAC's AudioSpecificConfig (an FLV AAC sequence header): opens the decoder anew with it.
    void configure(std::span<const std::uint8_t> config);
    // Appends the frames `data` decodes to. Damaged data yields what could be decoded, never more.
    void decode(std::span<const std::uint8_t> data, std::vector<std::int16_t>& out);
    // Appends what the codec still held back (the end of the sound).
    void flush(std::vector<std::int16_t>& out);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A whole sound decoded at once.
std::vector<std::int16_t> decode_sound(const SoundFormat& format, std::span<const std::uint8_t> data);

} // namespace mv::engine::media
