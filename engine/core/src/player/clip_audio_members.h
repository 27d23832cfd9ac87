#pragma once
// The MovieClip member attachAudio(source): a NetStream's sound is heard through the clip from then
// on, so the clip's Sound (and its parents' and the movie-wide one) shape it; false takes the sound
// that was attached away, and the stream is silent until a clip attaches it again. A stream no clip
// ever attached is heard through the movie-wide mix alone.

namespace mv::engine::avm1 {
class Object;
class Vm;
} // namespace mv::engine::avm1

namespace mv::engine {

void install_clip_audio_members(avm1::Vm& vm, avm1::Object& clip_prototype);

} // namespace mv::engine
