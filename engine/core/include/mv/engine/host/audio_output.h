#pragma once
// Where the movie's sound goes: the engine mixes every playing sound into one stereo stream and hands
// it on as the host clock moves (MoviePlayer::advance and run_timers). The host plays it on its sound
// device; the samples of a stretch of clock time come in one or more writes, in order, with no gap.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mv::engine {

class AudioOutput {
  public:
    // The one format the engine writes: interleaved stereo (left, right), signed 16-bit.
    static constexpr int sample_rate = 44100;
    static constexpr int channels = 2;

    virtual ~AudioOutput() = default;
    // `samples` holds whole frames (a left and a right sample each), in clock order.
    virtual void write(std::span<const std::int16_t> samples) = 0;
};

// Drops what it is given: a host without sound.
class SilentAudioOutput final : public AudioOutput {
  public:
    void write(std::span<const std::int16_t>) override {}
};

// The headless form: keeps every sample, for tests and tools.
class RecordingAudioOutput final : public AudioOutput {
  public:
    void write(std::span<const std::int16_t> samples) override {
        m_samples.insert(m_samples.end(), samples.begin(), samples.end());
    }

    // Interleaved, as written.
    const std::vector<std::int16_t>& samples() const { return m_samples; }
    std::size_t frames() const { return m_samples.size() / channels; }
    void clear() { m_samples.clear(); }

  private:
    std::vector<std::int16_t> m_samples;
};

// The output of a host that names none.
inline AudioOutput& silent_audio_output() {
    static SilentAudioOutput silent;
    return silent;
}

} // namespace mv::engine
