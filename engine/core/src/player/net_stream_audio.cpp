/*
 * Plays the sound of FLV tags through the movie's shared mixer. restart() gives the mixer an empty
 * buffer, feed() decodes onto its end, and clock_ms() reads back how far the mixer has come. The
 * origin given to restart() ties the start of the buffer to the tags' timestamps. After stop(),
 * sound data is dropped until the next restart().
 */
#include "player/net_stream_audio.h"

#include "mv/engine/host/audio_output.h"

namespace mv::engine {

void NetStreamAudio::restart(double origin_ms) {
    // Must come first: m_instance is overwritten below, and the old sound could then no longer be
    // stopped.
    stop();
    m_origin_ms = origin_ms;
    m_decoder.reset();
    m_flags = -1;
    m_pcm = std::make_shared<media::Pcm>();
    media::SoundMixer::Start start;
    start.pcm = m_pcm;
    start.stream = true;
    start.key = this;
    start.matrix = m_sounds.matrix_for(nullptr);
    m_instance = m_sounds.mixer().start(std::move(start));
    // The new instance knows nothing of an earlier pause(), so the remembered state is applied
    // again.
    if (m_paused) m_sounds.mixer().set_paused(*m_instance, true);
}

void NetStreamAudio::feed(const media::FlvTag& tag) {
    if (tag.data.empty()) return;
    const std::uint8_t flags = tag.data[0];
    std::span<const std::uint8_t> body = std::span(tag.data).subspan(1);
    const media::SoundFormat format = media::sound_format_of_byte(flags);
    // The decoder keeps its state between tags and is replaced only when the format byte changes.
    // A new AAC decoder needs a configuration packet before its frames.
    if (!m_decoder || m_flags != flags) {
        m_decoder = std::make_unique<media::SoundDecoder>(format);
        m_flags = flags;
    }
    if (format.codec == media::SoundCodec::aac) {
        // A packet type first: 0 the AudioSpecificConfig, 1 raw frames.
        if (body.empty()) return;
        const std::uint8_t packet_type = body[0];
        body = body.subspan(1);
        if (packet_type == 0) {
            m_decoder->configure(body);
            return;
        }
    }
    // Checked after the configuration packet, so that one is taken even without a buffer.
    if (!m_pcm) return;
    // A tag that comes after a gap in the sound is heard at its time: silence fills the gap. Smaller
    // differences are the codecs' rounding, not gaps.
    constexpr double frames_per_ms = AudioOutput::sample_rate / 1000.0;
    constexpr double least_gap_ms = 20;
    const double heard_until_ms = m_origin_ms + static_cast<double>(m_pcm->size() / 2) / frames_per_ms;
    if (tag.timestamp_ms > heard_until_ms + least_gap_ms) {
        // At 44100 frames a second, a tag for 1100 ms on a buffer ending at 1000 ms gets 4410
        // frames of silence, or 8820 samples. A tag that comes early is not trimmed; it simply
        // follows on.
        const auto gap = static_cast<std::size_t>((tag.timestamp_ms - heard_until_ms) * frames_per_ms);
        m_pcm->insert(m_pcm->end(), gap * 2, 0);
    }
    m_decoder->decode(body, *m_pcm);
}

void NetStreamAudio::pause(bool paused) {
    m_paused = paused;
    if (m_instance) m_sounds.mixer().set_paused(*m_instance, paused);
}

void NetStreamAudio::stop() {
    if (m_instance) m_sounds.stop(*m_instance);
    m_instance.reset();
    m_pcm.reset();
}

// Measured by audio played, not by the host clock: an origin of 2000 ms and 22050 frames at 44100
// a second give 2500 ms.
std::optional<double> NetStreamAudio::clock_ms() const {
    if (!m_instance) return std::nullopt;
    const std::optional<std::size_t> played = m_sounds.mixer().played(*m_instance);
    if (!played) return std::nullopt;
    return m_origin_ms + static_cast<double>(*played) * 1000.0 / AudioOutput::sample_rate;
}

} // namespace mv::engine
