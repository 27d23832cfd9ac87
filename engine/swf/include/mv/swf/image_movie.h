// Image files (JPEG, PNG, GIF) that players load where a movie could go (loadMovie, loadClip): the
// image becomes a one-frame movie whose only content is the image, unscaled, at the origin.
//
//   if (mv::swf::is_image_file(bytes)) movie = mv::swf::read_image_movie(bytes);
#pragma once

#include "mv/swf/movie.h"
#include "mv/swf/reader.h"

#include <cstdint>
#include <span>

namespace mv::swf {

// By signature: JPEG (FF D8), PNG or GIF.
bool is_image_file(std::span<const std::uint8_t> file);

// The movie showing the image of `file` (the first frame of a GIF): a stage of the image's size and
// one frame that places a shape filled with the image at depth 1. A damaged image, or one beyond the
// bitmap limits of `options`, throws SwfError.
Movie read_image_movie(std::span<const std::uint8_t> file, const ReadOptions& options = {});

} // namespace mv::swf
