// Writing shape and morph-shape tag bodies.
#pragma once

#include "mv/swf/bit_writer.h"
#include "mv/swf/shape.h"

namespace mv::swf {

void write_define_shape_body(BitWriter& out, const Shape& shape);
void write_define_morph_shape_body(BitWriter& out, const MorphShape& morph);
// A glyph's SHAPE: one fill style's worth of index bits, no line styles.
void write_glyph_records(BitWriter& out, const std::vector<ShapeRecord>& records);

} // namespace mv::swf
