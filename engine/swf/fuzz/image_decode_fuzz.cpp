// Fuzz target: the JPEG, PNG and GIF decoders used for bitmap payloads, fed directly, and the image
// files loaded in place of movies. The first byte picks the JPEG path with the rest split into tables
// and image, as DefineBits stores them.
#include "image/image.h"
#include "mv/swf/image_movie.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::image::ImageLimits limits;
    limits.max_pixels = 1u << 20;
    limits.max_side = 4096;
    std::span<const std::uint8_t> input(data, size);
    try {
        mv::image::decode_image(input, limits);
    } catch (const mv::image::ImageError&) {
    }
    mv::swf::ReadOptions options;
    options.max_bitmap_pixels = limits.max_pixels;
    options.max_bitmap_side = limits.max_side;
    try {
        mv::swf::read_image_movie(input, options);
    } catch (const mv::swf::SwfError&) {
    }
    if (size > 2) {
        std::size_t split = (data[0] * size) / 256;
        try {
            mv::image::decode_jpeg(input.subspan(split), input.subspan(1, split > 0 ? split - 1 : 0), limits);
        } catch (const mv::image::ImageError&) {
        }
    }
    return 0;
}
