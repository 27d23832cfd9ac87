// Readers of the bitmap definition tags (DefineBits, DefineBitsJPEG2/3/4, DefineBitsLossless 1/2).
#pragma once

#include "mv/engine/swf/bitmap.h"
#include "mv/engine/swf/reader.h"
#include "mv/engine/swf/tag_codes.h"
#include "swf/bit_reader.h"

#include <span>

namespace mv::swf {

// Decodes the bitmap in a tag body. `jpeg_tables` is the movie's JPEGTables (DefineBits only).
// Throws SwfError for a malformed tag or an undecodable image.
Bitmap read_bitmap(BitReader& in, TagCode tag, std::span<const std::uint8_t> jpeg_tables,
                   const ReadOptions& options);

} // namespace mv::swf
