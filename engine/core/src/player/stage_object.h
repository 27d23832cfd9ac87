#pragma once
// Stage: the size of the movie's stage, how the movie scales and aligns in it (scaleMode, align),
// showMenu, and the listeners told onResize (an AsBroadcaster).

#include "mv/swf/geometry.h"

namespace mv::engine {

namespace avm1 {
class Vm;
}

// Installs `Stage` in the global object; it tells the size `frame` (twips) has at the time, so
// `frame` must outlive `vm`.
void install_stage_object(avm1::Vm& vm, const swf::Rect& frame);

} // namespace mv::engine
