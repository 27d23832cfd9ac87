#pragma once
// A Sound script object: its target (a clip's path, or undefined for the whole movie) and the sound it
// attached from the library or loaded with loadSound. Each started instance plays in the movie's mixer
// and ends on the host clock after the sound's length, when the movie hears onSoundComplete.

#include "avm1/object.h"
#include "avm1/value.h"
#include "media/sound_mixer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mv::engine {

class SoundObject final : public avm1::Object {
  public:
    // What a loaded sound is.
    struct Loaded {
        double duration_ms = 0;
        std::size_t bytes = 0;
    };
    // A start() while the sound is still loading, made once it is there.
    struct PendingStart {
        double offset_s = 0;
        int loops = 1;
    };
    // A playing instance: the timer that ends it, its number, when it began, and what the mixer
    // plays for it (nothing when the sound did not decode).
    struct Instance {
        int timer = 0;
        double serial = 0;
        double started_ms = 0;
        double offset_ms = 0;
        std::optional<media::SoundMixer::InstanceId> voice;
        std::uint64_t silenced_before = 0; // MovieSounds::times_silenced() when it started
    };

    SoundObject(avm1::Object* prototype, avm1::Value target)
        : Object(prototype), m_target(std::move(target)) {}

    const avm1::Value& target() const { return m_target; }

    bool loading = false;
    std::optional<Loaded> loaded;
    std::shared_ptr<const media::Pcm> pcm; // the loaded or attached sound, decoded
    std::vector<PendingStart> pending_starts;
    std::vector<Instance> instances;
    double last_serial = 0;

    void trace(avm1::Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(m_target);
    }

  private:
    avm1::Value m_target;
};

} // namespace mv::engine
