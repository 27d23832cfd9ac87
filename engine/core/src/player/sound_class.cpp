#include "player/sound_class.h"

#include "avm1/globals/native_table.h"
#include "avm1/vm.h"
#include "mv/engine/movie_clip.h"
#include "player/clip_object.h"
#include "player/clip_transform.h"
#include "player/movie_scripts.h"
#include "player/movie_sounds.h"
#include "player/sound_object.h"
#include "player/sound_playback.h"

#include <memory>

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Value;
using SoundMix = MovieClip::SoundMix;

// The mix a Sound acts on: its clip's, the movie-wide one, or null when the clip is gone.
SoundMix* mix_of(NativeCall& call, SoundMix& global) {
    auto* sound = dynamic_cast<SoundObject*>(call.this_object());
    if (!sound) return nullptr;
    if (sound->target().is_undefined()) return &global;
    ClipObject* clip = clip_of_target(call, sound->target());
    return clip ? &clip->clip()->sound_mix : nullptr;
}

// A clip target is kept as its path; any other object as the string it converts to.
Value target_of(NativeCall& call) {
    const Value& target = call.arg(0);
    if (call.args.empty() || target.is_undefined()) return Value();
    if (auto* clip = dynamic_cast<ClipObject*>(target.object_or_null())) return Value(clip->target_path());
    return Value(call.vm.to_string(target, call.swf_version));
}

constexpr const char* mix_channels[] = {"ll", "lr", "rl", "rr"};
constexpr double SoundMix::*mix_members[] = {&SoundMix::ll, &SoundMix::lr, &SoundMix::rl, &SoundMix::rr};

} // namespace

void install_sound_class(avm1::Vm& vm, MovieScripts& scripts) {
    SoundMix* global = &scripts.sounds().global_mix();
    avm1::Object* prototype = vm.new_object();
    avm1::define_class(vm, "Sound", prototype, [](NativeCall& call) {
        avm1::Object* own_prototype = call.this_object() ? call.this_object()->prototype() : nullptr;
        return Value(call.vm.heap().make<SoundObject>(own_prototype, target_of(call)));
    });
    auto getter = [global](double SoundMix::*member) {
        return [global, member](NativeCall& call) {
            SoundMix* mix = mix_of(call, *global);
            return mix ? Value(mix->*member) : Value();
        };
    };
    auto setter = [global](double SoundMix::*member) {
        return [global, member](NativeCall& call) {
            if (SoundMix* mix = mix_of(call, *global))
                mix->*member = call.vm.to_number(call.arg(0), call.swf_version);
            return Value();
        };
    };
    avm1::define_method(vm, *prototype, "getPan", getter(&SoundMix::pan));
    avm1::define_method(vm, *prototype, "getTransform", [global](NativeCall& call) {
        SoundMix* mix = mix_of(call, *global);
        if (!mix) return Value();
        avm1::Object* result = call.vm.new_object();
        for (std::size_t i = 0; i < std::size(mix_channels); ++i)
            result->define(mix_channels[i], Value(mix->*mix_members[i]), 0);
        return Value(result);
    });
    avm1::define_method(vm, *prototype, "getVolume", getter(&SoundMix::volume));
    avm1::define_method(vm, *prototype, "setPan", setter(&SoundMix::pan));
    // Only the members the object has change.
    avm1::define_method(vm, *prototype, "setTransform", [global](NativeCall& call) {
        SoundMix* mix = mix_of(call, *global);
        const Value& source = call.arg(0);
        if (!mix || !source.is_object()) return Value();
        for (std::size_t i = 0; i < std::size(mix_channels); ++i) {
            Value value = call.vm.get_member(source, mix_channels[i], call.swf_version);
            if (!value.is_undefined()) mix->*mix_members[i] = call.vm.to_number(value, call.swf_version);
        }
        return Value();
    });
    avm1::define_method(vm, *prototype, "setVolume", setter(&SoundMix::volume));
    define_sound_playback(vm, *prototype, scripts);
    auto nothing = [](NativeCall&) { return Value(); };
    for (const char* name : {"setDuration", "setPosition"})
        avm1::define_method(vm, *prototype, name, nothing, avm1::builtin_flags | avm1::version6);
}

} // namespace mv::engine
