#pragma once
// Mixes the playing sound instances into one stereo stream at AudioOutput's rate. An instance plays a
// decoded sound (interleaved stereo PCM) from an in point to an out point, a number of times over,
// shaped by an envelope and weighted by a channel matrix it asks for at each mix, so a change of volume
// or pan is heard at once. A stream instance plays PCM that keeps growing; where the PCM has not come
// yet when its time is mixed, that time stays silent, and PCM that comes later than a slack skips the
// time that went by.
//
//   media::SoundMixer mixer;
//   auto id = mixer.start({.pcm = tone});
//   std::vector<std::int16_t> out;
//   mixer.mix(441, out);   // 10 ms
//   mixer.take_ended();    // the instances that played to their end

#include "media/sound_tags.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mv::engine::media {

using Pcm = std::vector<std::int16_t>;

// How much of each input channel goes to each output channel (1: all of it).
struct ChannelMatrix {
    double ll = 1, lr = 0; // left out: from left in, from right in
    double rl = 0, rr = 1; // right out
};

class SoundMixer {
  public:
    using InstanceId = std::uint64_t;

    struct Start {
        std::shared_ptr<const Pcm> pcm;
        std::uint32_t in_frame = 0;
        std::optional<std::uint32_t> out_frame{};
        int loops = 1;
        std::vector<EnvelopePoint> envelope{};
        // Asked at each mix; none: full level, channels unchanged.
        std::function<ChannelMatrix()> matrix{};
        // What the instance plays, for stopping every instance of one sound.
        const void* key = nullptr;
        // The PCM grows as the stream's blocks come; the instance ends only when stopped, and its place
        // moves with the mix's time whether or not the PCM has reached it.
        bool stream = false;
        // How late (in frames) a stream's PCM may come and still play from where it was waited for.
        std::size_t stream_slack = 4410;
    };

    InstanceId start(Start start);
    void stop(InstanceId id);
    // Stops every instance whose key is `key`.
    void stop_key(const void* key);
    void stop_all();
    // A paused instance is silent and keeps its place.
    void set_paused(InstanceId id, bool paused);
    bool playing(InstanceId id) const;
    bool playing_key(const void* key) const;
    // The instance's place in its sound, in frames from the sound's start (a looping one counts from
    // the start of the loop it plays); nothing when it has ended.
    std::optional<std::size_t> position(InstanceId id) const;
    // Frames a stream instance has played (its whole run, not wrapping).
    std::optional<std::size_t> played(InstanceId id) const;

    // Writes `frames` frames of the mix to `out` (resized), clipped to 16 bits.
    void mix(std::size_t frames, std::vector<std::int16_t>& out);
    // The instances that played to their end since the last call, in the order they ended.
    std::vector<InstanceId> take_ended();

  private:
    struct Instance {
        InstanceId id = 0;
        Start start;
        std::size_t cursor = 0; // the next frame to play
        int loops_left = 1;
        std::size_t played = 0;
        bool paused = false;
        std::size_t starved = 0; // frames a stream has waited, silent, for its PCM
    };
    // The level the envelope gives at `frame`: left and right, 0..1.
    static std::pair<double, double> envelope_at(const std::vector<EnvelopePoint>& envelope,
                                                 std::size_t frame);
    // Adds what `instance` plays next to `sum`; false when it has ended.
    static bool mix_instance(Instance& instance, std::vector<double>& sum, std::size_t frames);

    std::vector<Instance> m_instances;
    std::vector<InstanceId> m_ended;
    InstanceId m_next_id = 1;
};

} // namespace mv::engine::media
