// Readers of DefineShape 1-4 and DefineMorphShape 1-2 tag bodies.
#pragma once

#include "bit_reader.h"
#include "mv/swf/shape.h"

namespace mv::swf {

Shape read_define_shape(BitReader& in, int version);
MorphShape read_define_morph_shape(BitReader& in, int version);
// A glyph's SHAPE (DefineFont*): edge records without style arrays, up to the end record.
std::vector<ShapeRecord> read_glyph_records(BitReader& in);

} // namespace mv::swf
