// Readers of DefineShape 1-4 and DefineMorphShape 1-2 tag bodies.
#pragma once

#include "mv/engine/swf/shape.h"
#include "swf/bit_reader.h"

namespace mv::swf {

Shape read_define_shape(BitReader& in, int version);
MorphShape read_define_morph_shape(BitReader& in, int version);

} // namespace mv::swf
