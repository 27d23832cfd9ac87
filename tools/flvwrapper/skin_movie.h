// The FLVPlayback skins: movies the component loads over its video by file name. Each draws a control
// bar along the bottom of the component (play and pause, stop, a seek bar with a handle to drag, the
// elapsed and total time, mute and a volume bar) and a "Buffering" note, and drives the component it is
// loaded into (its _parent). With the component's skinAutoHide the bar shows only while the mouse is
// over the component. The four skins share that behaviour and differ in look.
#pragma once

#include "mv/swf/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv::flvwrapper {

inline constexpr int skin_width = 720, skin_height = 400; // pixels

// Where the controls sit, in the component's pixels (the skin's own coordinates).
inline constexpr int bar_top = 360, bar_height = 40;
inline constexpr int play_x = 8, stop_x = 42, seek_x = 80, seek_width = 250, time_x = 336, mute_x = 426,
                     volume_x = 458, volume_width = 80;
inline constexpr int button_size = 26;

struct SkinLook {
    std::string name;              // the resource name, e.g. "CLEAROVERALL"
    swf::Rgba bar_top, bar_bottom; // the bar's gradient
    swf::Rgba icon, track, knob, text;
    bool round_knobs = true;
};

// The four skins, named as their resources are.
const std::vector<SkinLook>& skin_looks();

// One skin as a compressed (CWS) SWF file.
std::vector<std::uint8_t> build_skin_movie(const SkinLook& look);

} // namespace mv::flvwrapper
