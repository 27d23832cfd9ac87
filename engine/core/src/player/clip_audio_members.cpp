#include "player/clip_audio_members.h"

#include "avm1/globals/native_table.h"
#include "avm1/vm.h"
#include "player/clip_object.h"
#include "player/net_stream_object.h"

namespace mv::engine {

namespace {

// Takes the sound of the stream `self` holds away, when it still goes through `clip`.
void detach(ClipObject& self, const MovieClip* clip) {
    auto* stream = dynamic_cast<NetStreamObject*>(self.attached_audio);
    self.attached_audio = nullptr;
    if (!stream || stream->sound_route().clip.lock().get() != clip) return;
    stream->route_sound({.attached = true, .heard = false, .clip = {}});
}

} // namespace

void install_clip_audio_members(avm1::Vm& vm, avm1::Object& clip_prototype) {
    avm1::define_method(vm, clip_prototype, "attachAudio", [](avm1::NativeCall& call) {
        auto* self = dynamic_cast<ClipObject*>(call.this_object());
        MovieClip* clip = self ? self->clip() : nullptr;
        if (!clip || call.args.empty()) return avm1::Value();
        auto* stream = dynamic_cast<NetStreamObject*>(call.arg(0).object_or_null());
        // A clip has one source: a new one, or false, takes the last one away.
        if (stream != self->attached_audio) detach(*self, clip);
        if (!stream) return avm1::Value();
        stream->route_sound(
            {.attached = true, .clip = std::static_pointer_cast<MovieClip>(clip->shared_from_this())});
        self->attached_audio = stream;
        return avm1::Value();
    });
}

} // namespace mv::engine
