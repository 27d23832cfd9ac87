#pragma once
// The sound of a NetStream: the FLV file's audio tags decoded and played as one stream through the
// movie's mixer. While it plays, what has been heard of it is the stream's clock, which the pictures
// follow.

#include "media/flv_reader.h"
#include "media/sound_decoder.h"
#include "player/movie_sounds.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace mv::engine {

class NetStreamAudio {
  public:
    explicit NetStreamAudio(MovieSounds& sounds) : m_sounds(sounds) {}
    ~NetStreamAudio() { stop(); }
    NetStreamAudio(const NetStreamAudio&) = delete;
    NetStreamAudio& operator=(const NetStreamAudio&) = delete;

    // Starts over from the file's time `origin_ms` (a play or a seek): what was decoded goes.
    void restart(double origin_ms);
    // Decodes an audio tag, to be heard after the last one (or at its time, after a gap).
    void feed(const media::FlvTag& tag);
    void pause(bool paused);
    void stop();
    // The file's time the sound has been heard up to; nothing before the first restart.
    std::optional<double> clock_ms() const;

  private:
    MovieSounds& m_sounds;
    std::unique_ptr<media::SoundDecoder> m_decoder;
    int m_flags = -1; // the codec, rate, size and type of the tags m_decoder decodes
    std::shared_ptr<media::Pcm> m_pcm;
    std::optional<MovieSounds::InstanceId> m_instance;
    double m_origin_ms = 0;
    bool m_paused = false;
};

} // namespace mv::engine
