#pragma once
// The sound of one playing movie: the library sounds (DefineSound) decoded on first use, the sounds
// the timelines start and stop (StartSound, StartSound2), each timeline's stream (SoundStreamHead and
// its SoundStreamBlocks), the sounds scripts play, and the mix of all of them written to the host's
// AudioOutput as its clock moves.

#include "media/sound_decoder.h"
#include "media/sound_mixer.h"
#include "mv/engine/host.h"
#include "mv/engine/movie_clip.h"
#include "mv/swf/movie.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mv::engine {

class MovieSounds {
  public:
    using InstanceId = media::SoundMixer::InstanceId;

    explicit MovieSounds(Host host);

    // The sound the library of `movie` defines as `id`, decoded; null when there is none or it does
    // not decode.
    std::shared_ptr<const media::Pcm> library_sound(const swf::Movie& movie, swf::CharacterId id);
    // The same, by its export name.
    std::shared_ptr<const media::Pcm> exported_sound(const swf::Movie& movie, const std::string& name);

    // `clip`, from `movie`, has shown `frame`: its sound tags take effect.
    void frame_entered(MovieClip& clip, const swf::Movie& movie, std::size_t frame);
    // The button `button_id` of `movie` made `transition` (a swf::ButtonTransition): the sound its
    // DefineButtonSound gives that transition plays, through `parent`'s mix.
    void button_transition(const swf::Movie& movie, swf::CharacterId button_id, std::uint16_t transition,
                           MovieClip* parent);
    // `clip` left the stage: its stream stops.
    void clip_removed(MovieClip& clip);

    // Plays `pcm` as `clip`'s sound (null: the movie's), as a StartSound with `info` would.
    std::optional<InstanceId> start(std::shared_ptr<const media::Pcm> pcm, const media::SoundInfo& info,
                                    MovieClip* clip);
    void stop(InstanceId id) { m_mixer.stop(id); }
    // Stops every sound (stopAllSounds).
    void stop_all();
    // How many times stop_all() ran: a sound started before the last time is silent.
    std::uint64_t times_silenced() const { return m_times_silenced; }
    bool playing(InstanceId id) const { return m_mixer.playing(id); }
    media::SoundMixer& mixer() { return m_mixer; }

    // What the mixes of `clip` and its parents and the movie-wide one make of the channels, asked
    // afresh at each mix (null: the movie-wide one alone).
    std::function<media::ChannelMatrix()> matrix_for(MovieClip* clip);

    // The mix of every Sound without a target.
    MovieClip::SoundMix& global_mix() { return m_global_mix; }

    // Mixes what plays up to the host clock's time now and hands it to the output.
    void play_to_now();
    // How far the output has played, in milliseconds of the host clock since the movie started.
    double played_ms() const;
    // The frame of `clip`'s stream that the audio has reached, when the clip has a stream it still
    // feeds.
    std::optional<std::size_t> stream_frame(const MovieClip& clip) const;

  private:
    struct Stream {
        media::SoundStreamHead head;
        std::unique_ptr<media::SoundDecoder> decoder;
        std::shared_ptr<media::Pcm> pcm;
        std::optional<InstanceId> instance;
        std::size_t first_frame = 0;           // the timeline frame the stream's audio began with
        std::size_t frames_per_tick = 0;       // stereo frames of audio one timeline frame holds
        std::optional<std::size_t> last_frame; // the frame of the last block
    };
    void run_tag(MovieClip& clip, const swf::Movie& movie, std::size_t frame, const swf::RawTag& tag);
    void start_tag(MovieClip& clip, const swf::Movie& movie, const media::StartSound& start);
    void stream_block(MovieClip& clip, std::size_t frame, std::span<const std::uint8_t> body);

    Host m_host;
    media::SoundMixer m_mixer;
    MovieClip::SoundMix m_global_mix;
    std::map<std::pair<const swf::Movie*, swf::CharacterId>, std::shared_ptr<const media::Pcm>> m_library;
    std::map<const MovieClip*, Stream> m_streams;
    // Each movie's DefineButtonSound tags, by button, read on first use.
    std::map<const swf::Movie*, std::map<swf::CharacterId, media::ButtonSounds>> m_button_sounds;
    double m_start_ms = 0;
    std::size_t m_written = 0; // stereo frames handed to the output
    double m_frame_rate = 12;
    std::uint64_t m_times_silenced = 0;
};

} // namespace mv::engine
