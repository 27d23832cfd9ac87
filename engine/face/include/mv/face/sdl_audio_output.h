#pragma once
// The faces' sound: the engine's mix queued on an SDL2 audio device. The device opens at the first
// write that is not silence, so a movie without sound never touches the sound system; where no device
// can be opened, the sound is dropped.

#include "mv/engine/host/audio_output.h"

#include <cstdint>
#include <span>

namespace mv::face {

class SdlAudioOutput final : public engine::AudioOutput {
  public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void write(std::span<const std::int16_t> samples) override;

  private:
    bool open();

    enum class State { closed, open, unavailable };
    State m_state = State::closed;
    std::uint32_t m_device = 0;
};

} // namespace mv::face
