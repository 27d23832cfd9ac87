#include "mv/face/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>

namespace mv::face {
namespace {

// More than this waiting in the device's queue (the host's clock ran ahead of the device's) is
// dropped, so the sound does not fall ever further behind the pictures.
constexpr std::uint32_t most_queued_bytes =
    engine::AudioOutput::sample_rate * engine::AudioOutput::channels * 2 / 4;

} // namespace

SdlAudioOutput::~SdlAudioOutput() {
    if (m_state != State::open) return;
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_state = State::unavailable;
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = channels;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state = State::unavailable;
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    m_state = State::open;
    return true;
}

void SdlAudioOutput::write(std::span<const std::int16_t> samples) {
    if (m_state == State::unavailable) return;
    if (m_state == State::closed) {
        if (std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; })) return;
        if (!open()) return;
    }
    if (SDL_GetQueuedAudioSize(m_device) > most_queued_bytes) SDL_ClearQueuedAudio(m_device);
    SDL_QueueAudio(m_device, samples.data(), static_cast<std::uint32_t>(samples.size_bytes()));
}

} // namespace mv::face
