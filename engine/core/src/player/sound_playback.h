#pragma once
// The members of Sound that load and play a sound file: loadSound (with onLoad and, for a stream, the
// start it makes), start, stop, getDuration, getPosition, getBytesLoaded, getBytesTotal, and
// onSoundComplete as each playing instance ends on the host clock; attachSound takes a library sound.

namespace mv::engine {

class MovieScripts;

namespace avm1 {
class Object;
class Vm;
} // namespace avm1

void define_sound_playback(avm1::Vm& vm, avm1::Object& prototype, MovieScripts& scripts);

} // namespace mv::engine
