// Readers of the frame control tags: PlaceObject 1/2/3, RemoveObject 1/2, FrameLabel, SetBackgroundColor.
#pragma once

#include "bit_reader.h"
#include "mv/swf/timeline.h"

namespace mv::swf {

PlaceObject read_place_object(BitReader& in, TagCode tag);
RemoveObject read_remove_object(BitReader& in, TagCode tag);
FrameLabel read_frame_label(BitReader& in);
SetBackgroundColor read_set_background_color(BitReader& in);

} // namespace mv::swf
