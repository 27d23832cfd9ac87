// libjpeg's error handling, and the limits every reader of untrusted JPEG data applies.
//
// libjpeg reports a fatal error through error_exit, which must not return. JpegErrors turns it into a
// longjmp back to the caller's setjmp(errors.jump), with libjpeg's formatted message in errors.message;
// warnings (a truncated scan, extraneous bytes) leave a usable picture and are dropped. The code between
// setjmp and the jump must hold only trivially destructible locals, so the jump skips no destructor.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace mv::codec {

// Pictures wider or taller than this, or with more pixels, are refused before any pixel memory is
// allocated.
inline constexpr std::uint32_t max_jpeg_side = 16384;
inline constexpr std::uint64_t max_jpeg_pixels = std::uint64_t{1} << 24;
// A progressive file may hold any number of scans, each a pass over the whole picture: a small file
// could keep the decoder busy for minutes. Real encoders write at most a few dozen.
inline constexpr int max_jpeg_scans = 256;

struct JpegErrors {
    jpeg_error_mgr manager; // first, so libjpeg's cinfo->err leads back to the whole record
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    jpeg_progress_mgr progress; // the scan counter of limit_jpeg_scans
};

// Sets Errors up and returns the manager to store in cinfo.err before jpeg_create_compress or
// jpeg_create_decompress.
jpeg_error_mgr* use_jpeg_errors(JpegErrors& Errors);

// From now on the decoder fails through Errors' jump, with a message, when the data holds more than
// max_jpeg_scans scans. Call after jpeg_create_decompress; Errors is the record cinfo.err belongs to.
void limit_jpeg_scans(jpeg_decompress_struct& Decoder, JpegErrors& Errors);

// Whether a picture of this size has pixels and stays within max_jpeg_side and max_jpeg_pixels.
constexpr bool jpeg_size_allowed(std::uint64_t Width, std::uint64_t Height) {
    return Width > 0 && Height > 0 && Width <= max_jpeg_side && Height <= max_jpeg_side &&
           Width * Height <= max_jpeg_pixels;
}

} // namespace mv::codec
