#include "player/sound_playback.h"

#include "avm1/globals/native_table.h"
#include "avm1/load_list.h"
#include "avm1/timer_list.h"
#include "avm1/vm.h"
#include "media/audio_probe.h"
#include "media/id3_tag.h"
#include "player/clip_object.h"
#include "player/clip_transform.h"
#include "player/movie_scripts.h"
#include "player/movie_sounds.h"
#include "player/sound_object.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {
namespace {

using avm1::NativeCall;
using avm1::Value;

SoundObject* sound_of(NativeCall& call) {
    return dynamic_cast<SoundObject*>(call.this_object());
}

double now_ms(avm1::Vm& vm) {
    return vm.host().clock.now_ms();
}

// Ends an instance: it leaves the list, and the movie hears onSoundComplete, unless stopAllSounds
// silenced it on the way.
Value instance_ended(NativeCall& call, const MovieSounds& sounds) {
    auto* sound = dynamic_cast<SoundObject*>(call.arg(0).object_or_null());
    if (!sound) return Value();
    const double serial = call.vm.to_number(call.arg(1));
    bool silenced = false;
    std::erase_if(sound->instances, [&](const SoundObject::Instance& i) {
        if (i.serial != serial) return false;
        silenced = i.silenced_before != sounds.times_silenced();
        return true;
    });
    if (!silenced) call.vm.call_method(*sound, "onSoundComplete", {});
    return Value();
}

// The clip whose mix a Sound's instances play through; null for the movie-wide mix or a clip gone.
MovieClip* target_clip(NativeCall& call, const SoundObject& sound) {
    if (sound.target().is_undefined()) return nullptr;
    ClipObject* clip = clip_of_target(call, sound.target());
    return clip ? clip->clip() : nullptr;
}

// Starts an instance of the loaded sound: it plays from the offset to the end, `loops` times over, and
// the mixer plays it through `clip`'s mix.
void start_instance(avm1::Vm& vm, MovieSounds& sounds, SoundObject& sound, double offset_s, int loops,
                    MovieClip* clip) {
    if (!sound.loaded) return;
    const double duration = sound.loaded->duration_ms;
    const double offset = std::clamp(std::isfinite(offset_s) ? offset_s * 1000.0 : 0.0, 0.0, duration);
    const double length = (duration - offset) * std::max(loops, 1);
    avm1::TimerList::Timer timer;
    timer.function =
        Value(vm.new_function("", [&sounds](NativeCall& call) { return instance_ended(call, sounds); }));
    timer.interval_ms = length;
    timer.repeat = false;
    const double serial = ++sound.last_serial;
    timer.args = {Value(&sound), Value(serial)};
    const double now = now_ms(vm);
    std::optional<media::SoundMixer::InstanceId> voice;
    if (sound.pcm) {
        media::SoundInfo info;
        info.in_point_44k =
            static_cast<std::uint32_t>(std::lround(offset * AudioOutput::sample_rate / 1000.0));
        info.loops = static_cast<std::uint16_t>(std::clamp(loops, 1, 0xffff));
        voice = sounds.start(sound.pcm, info, clip);
    }
    sound.instances.push_back(
        {vm.timers().add(timer, now), serial, now, offset, voice, sounds.times_silenced()});
}

// The friendly name a tag frame is also known by.
const char* friendly_name(const std::string& id) {
    static const std::pair<const char*, const char*> names[] = {
        {"TIT2", "songname"}, {"TT2", "songname"}, {"TPE1", "artist"},  {"TP1", "artist"},  {"TALB", "album"},
        {"TAL", "album"},     {"TRCK", "track"},   {"TRK", "track"},    {"TYER", "year"},   {"TYE", "year"},
        {"TCON", "genre"},    {"TCO", "genre"},    {"COMM", "comment"}, {"COM", "comment"},
    };
    for (const auto& [frame, name] : names)
        if (id == frame) return name;
    return nullptr;
}

// The sound's `id3`: an object without prototype holding each frame under its name (an array of the
// texts when the frame repeats) and under its friendly name (the last text), in the tag's order. A
// value the movie set itself before stays.
void publish_id3(avm1::Vm& vm, SoundObject& sound, const std::vector<media::Id3Frame>& frames) {
    if (sound.find_own("id3", 8)) return;
    std::vector<std::pair<std::string, std::vector<std::string>>> members;
    auto member = [&](const std::string& name) -> std::vector<std::string>& {
        for (auto& [key, texts] : members)
            if (key == name) return texts;
        return members.emplace_back(name, std::vector<std::string>{}).second;
    };
    for (const media::Id3Frame& frame : frames) {
        if (const char* name = friendly_name(frame.id)) member(name) = {frame.text};
        member(frame.id).push_back(frame.text);
    }
    avm1::Object* id3 = vm.new_object(nullptr);
    id3->set_prototype(nullptr);
    for (const auto& [name, texts] : members) {
        Value value;
        if (texts.size() == 1) {
            value = Value(vm.checked_string(texts[0]));
        } else {
            std::vector<Value> elements;
            for (const std::string& text : texts)
                elements.emplace_back(vm.checked_string(text));
            value = Value(vm.new_array(elements));
        }
        id3->define(name, value);
    }
    sound.define("id3", Value(id3), avm1::read_only);
}

void stop_all(avm1::Vm& vm, MovieSounds& sounds, SoundObject& sound) {
    for (const SoundObject::Instance& instance : sound.instances) {
        vm.timers().remove(instance.timer);
        if (instance.voice) sounds.stop(*instance.voice);
    }
    sound.instances.clear();
}

// The answer to loadSound: the movie hears onID3 when the file has a tag, then onLoad; a stream starts,
// and so do the starts made while it loaded.
void sound_arrived(avm1::Vm& vm, MovieSounds& sounds, SoundObject& sound, const LoadReply& reply,
                   bool streaming) {
    sound.loading = false;
    std::optional<media::AudioInfo> info;
    if (reply.state() == LoadReply::State::done) info = media::probe_audio(reply.bytes(), true);
    if (info) {
        sound.loaded = SoundObject::Loaded{info->duration_ms, reply.bytes().size()};
        if (!info->pcm.empty()) sound.pcm = std::make_shared<const media::Pcm>(std::move(info->pcm));
        const std::vector<media::Id3Frame> frames = media::read_id3_frames(reply.bytes());
        if (!frames.empty()) {
            publish_id3(vm, sound, frames);
            Value found(true);
            vm.call_method(sound, "onID3", std::span(&found, 1));
        }
    }
    Value success(info.has_value());
    vm.call_method(sound, "onLoad", std::span(&success, 1));
    if (!sound.loaded) return;
    if (streaming) start_instance(vm, sounds, sound, 0, 1, nullptr);
    for (const SoundObject::PendingStart& start : std::exchange(sound.pending_starts, {}))
        start_instance(vm, sounds, sound, start.offset_s, start.loops, nullptr);
}

} // namespace

void define_sound_playback(avm1::Vm& vm, avm1::Object& prototype, MovieScripts& scripts) {
    using avm1::define_method;
    MovieSounds& sounds = scripts.sounds();
    constexpr std::uint32_t flags = avm1::builtin_flags | avm1::version6;
    define_method(
        vm, prototype, "loadSound",
        [&sounds](NativeCall& call) {
            SoundObject* sound = sound_of(call);
            if (!sound || call.args.empty()) return Value();
            stop_all(call.vm, sounds, *sound);
            sound->loaded.reset();
            sound->pcm.reset();
            sound->pending_starts.clear();
            sound->loading = true;
            const bool streaming = call.vm.to_boolean(call.arg(1), call.swf_version);
            UrlRequest request;
            request.url = call.vm.to_string(call.arg(0), call.swf_version);
            call.vm.loads().start(
                call.vm, *sound, request,
                [streaming, &sounds](avm1::Vm& vm, avm1::Object& owner, const LoadReply& reply) {
                    sound_arrived(vm, sounds, static_cast<SoundObject&>(owner), reply, streaming);
                });
            return Value();
        },
        flags);
    define_method(vm, prototype, "start", [&sounds](NativeCall& call) {
        SoundObject* sound = sound_of(call);
        if (!sound) return Value();
        const double offset = call.args.size() > 0 ? call.vm.to_number(call.arg(0), call.swf_version) : 0;
        const double loops_value =
            call.args.size() > 1 ? call.vm.to_number(call.arg(1), call.swf_version) : 1;
        const int loops =
            std::isfinite(loops_value) ? static_cast<int>(std::clamp(loops_value, 1.0, 1e6)) : 1;
        if (sound->loaded)
            start_instance(call.vm, sounds, *sound, offset, loops, target_clip(call, *sound));
        else if (sound->loading)
            sound->pending_starts.push_back({offset, loops});
        return Value();
    });
    define_method(vm, prototype, "stop", [&sounds](NativeCall& call) {
        if (SoundObject* sound = sound_of(call)) {
            stop_all(call.vm, sounds, *sound);
            sound->pending_starts.clear();
        }
        return Value();
    });
    // A library sound of the target's movie (the main movie's for a Sound without target), by its
    // export name: it replaces what the Sound had, and what played of it stops.
    define_method(vm, prototype, "attachSound", [&sounds, &scripts](NativeCall& call) {
        SoundObject* sound = sound_of(call);
        if (!sound || call.args.empty()) return Value();
        MovieClip* clip = target_clip(call, *sound);
        const swf::Movie& movie = clip ? scripts.movie_of(*clip) : scripts.movie();
        std::shared_ptr<const media::Pcm> pcm =
            sounds.exported_sound(movie, call.vm.to_string(call.arg(0), call.swf_version));
        if (!pcm) return Value();
        stop_all(call.vm, sounds, *sound);
        sound->pending_starts.clear();
        sound->loading = false;
        sound->pcm = pcm;
        const double frames = static_cast<double>(pcm->size() / AudioOutput::channels);
        sound->loaded = SoundObject::Loaded{frames * 1000.0 / AudioOutput::sample_rate, pcm->size() * 2};
        return Value();
    });
    define_method(
        vm, prototype, "getDuration",
        [](NativeCall& call) {
            SoundObject* sound = sound_of(call);
            if (!sound || !sound->loaded) return Value();
            return Value(std::round(sound->loaded->duration_ms));
        },
        flags);
    // The newest instance's place in the sound; 0 when none plays.
    define_method(
        vm, prototype, "getPosition",
        [&sounds](NativeCall& call) {
            SoundObject* sound = sound_of(call);
            if (!sound || !sound->loaded) return Value();
            if (sound->instances.empty()) return Value(0);
            const SoundObject::Instance& newest = sound->instances.back();
            if (newest.silenced_before != sounds.times_silenced()) return Value(0);
            const double duration = sound->loaded->duration_ms;
            const double played = newest.offset_ms + (now_ms(call.vm) - newest.started_ms);
            return Value(std::round(duration > 0 ? std::fmod(played, duration) : 0));
        },
        flags);
    define_method(
        vm, prototype, "getBytesLoaded",
        [](NativeCall& call) {
            SoundObject* sound = sound_of(call);
            if (!sound || (!sound->loaded && !sound->loading)) return Value();
            return Value(sound->loaded ? static_cast<double>(sound->loaded->bytes) : 0.0);
        },
        flags);
    define_method(
        vm, prototype, "getBytesTotal",
        [](NativeCall& call) {
            SoundObject* sound = sound_of(call);
            if (!sound || !sound->loaded) return Value();
            return Value(static_cast<double>(sound->loaded->bytes));
        },
        flags);
}

} // namespace mv::engine
