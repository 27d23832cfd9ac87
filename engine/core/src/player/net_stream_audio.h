#pragma once
// The sound of a NetStream: the FLV file's audio tags decoded and played as one stream through the
// movie's mixer. While it plays, what has been heard of it is the stream's clock, which the pictures
// follow. Its route says whose mix it is heard through, asked afresh at each mix.

#include "media/flv_reader.h"
#include "media/sound_decoder.h"
#include "player/movie_sounds.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace mv::engine {

// Where a stream's sound is heard: through the movie-wide mix until a clip takes it (attachAudio),
// then through that clip's mix and its parents'; nowhere once detached (attachAudio(false)) or once
// the clip it went through is gone.
struct SoundRoute {
    bool attached = false;
    bool heard = true;
    std::weak_ptr<MovieClip> clip;
};

class NetStreamAudio {
  public:
    // `route` outlives the sound: the stream that owns both.
    NetStreamAudio(MovieSounds& sounds, const SoundRoute& route) : m_sounds(sounds), m_route(route) {}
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
    media::ChannelMatrix matrix() const;

    MovieSounds& m_sounds;
    const SoundRoute& m_route;
    std::unique_ptr<media::SoundDecoder> m_decoder;
    int m_flags = -1; // the codec, rate, size and type of the tags m_decoder decodes
    std::shared_ptr<media::Pcm> m_pcm;
    std::optional<MovieSounds::InstanceId> m_instance;
    double m_origin_ms = 0;
    bool m_paused = false;
};

} // namespace mv::engine
