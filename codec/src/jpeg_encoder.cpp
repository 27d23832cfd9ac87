/*
 * Turns rows of 32-bit pixels into a JPEG held in memory. The entry point checks its arguments,
 * creates the libjpeg object and hands it to a helper that runs the whole compression behind a
 * setjmp. A fatal libjpeg error therefore comes back as false, and the object is destroyed on both
 * paths before an exception is thrown.
 */
#include "mv/codec/jpeg_encoder.h"

#include "mv/codec/jpeg_errors.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace mv::codec {

namespace {

// libjpeg jumps out on errors; this function holds only trivially destructible locals.
bool compress(jpeg_compress_struct& Info, JpegErrors& Errors, const std::uint32_t* Pixels,
              std::uint32_t Width, std::uint32_t Height, int Quality, unsigned char** Out,
              unsigned long* Size) {
    if (setjmp(Errors.jump)) return false;
    jpeg_mem_dest(&Info, Out, Size);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 4;
    Info.in_color_space = JCS_EXT_BGRX; // 0xXXRRGGBB words on a little-endian machine
    // The defaults depend on the input colour space, so that is set first; they also reset the
    // quality, which must follow.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Quality, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Height) {
        // libjpeg's row type is not const, but compression only reads the row.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(Pixels) +
                                                  std::size_t{Info.next_scanline} * Width);
        jpeg_write_scanlines(&Info, &row, 1);
    }
    jpeg_finish_compress(&Info);
    return true;
}

} // namespace

std::vector<std::uint8_t> encode_jpeg(std::span<const std::uint32_t> Pixels, std::uint32_t Width,
                                      std::uint32_t Height, int Quality) {
    // Four pixels given as 3 x 1 are refused, since 4 is not 3.
    if (Width == 0 || Height == 0 || Pixels.size() != std::size_t{Width} * Height)
        throw CodecError("pixel count does not match the size");
    if (Quality < 1 || Quality > 100) throw CodecError("JPEG quality out of range");
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = use_jpeg_errors(errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compress(info, errors, Pixels.data(), Width, Height, Quality, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free); // libjpeg's malloc
    if (!ok) throw CodecError(std::string("JPEG encoding failed: ") + errors.message);
    return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
}

} // namespace mv::codec
