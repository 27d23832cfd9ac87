#pragma once
// The Sound class: volume, pan and channel mix of a clip (or of the whole movie when a Sound has no
// target), and the members for attached and loaded sounds. A Sound keeps its target as a path and
// finds the clip again at each call, so it follows the clip's name as the reference player does.

namespace mv::engine {

class MovieScripts;

namespace avm1 {
class Vm;
}

void install_sound_class(avm1::Vm& vm, MovieScripts& scripts);

} // namespace mv::engine
