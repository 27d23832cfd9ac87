#include "jpeg_test_files.h"

#include "mv/codec/jpeg_errors.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace mv::codec::test_files {

namespace {

// libjpeg's largest successive-approximation shift for 8-bit samples.
constexpr int max_shift = 10;

// Runs one compression of a grey picture; Scans, when given, replaces the default scan script.
bool compress(jpeg_compress_struct& Info, JpegErrors& Errors, std::uint32_t Width, std::uint32_t Height,
              std::uint8_t Level, const std::vector<jpeg_scan_info>* Scans, unsigned char** Out,
              unsigned long* Size) {
    if (setjmp(Errors.jump)) return false;
    jpeg_mem_dest(&Info, Out, Size);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 1;
    Info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&Info);
    if (Scans) {
        Info.scan_info = Scans->data();
        Info.num_scans = static_cast<int>(Scans->size());
    }
    jpeg_start_compress(&Info, TRUE);
    std::vector<JSAMPLE> row(Width, Level);
    while (Info.next_scanline < Height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&Info, rows, 1);
    }
    jpeg_finish_compress(&Info);
    return true;
}

std::vector<std::uint8_t> encode(std::uint32_t Width, std::uint32_t Height, std::uint8_t Level,
                                 const std::vector<jpeg_scan_info>* Scans) {
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = use_jpeg_errors(errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compress(info, errors, Width, Height, Level, Scans, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) throw std::runtime_error(errors.message);
    return out;
}

} // namespace

std::vector<std::uint8_t> grey_jpeg(std::uint32_t Width, std::uint32_t Height, std::uint8_t Level) {
    return encode(Width, Height, Level, nullptr);
}

std::vector<std::uint8_t> progressive_jpeg(int Scans) {
    if (Scans < 64 || Scans > 64 + 63 * max_shift) throw std::invalid_argument("scan count out of range");
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0}); // DC
    int refinements = Scans - 64;
    for (int k = 1; k <= 63; ++k) {
        const int shift = std::min(refinements, max_shift);
        refinements -= shift;
        script.push_back({1, {0}, k, k, 0, shift});
        for (int al = shift - 1; al >= 0; --al)
            script.push_back({1, {0}, k, k, al + 1, al});
    }
    return encode(16, 16, 100, &script);
}

std::vector<std::uint8_t> with_declared_size(std::vector<std::uint8_t> Jpeg, std::uint16_t Width,
                                             std::uint16_t Height) {
    // Segments from the start-of-image marker on: FF, marker, 2-byte length; a frame header (SOF0 to
    // SOF2) holds the precision, then the height and the width.
    for (std::size_t i = 2; i + 9 <= Jpeg.size() && Jpeg[i] == 0xFF;) {
        const std::uint8_t marker = Jpeg[i + 1];
        if (marker >= 0xC0 && marker <= 0xC2) {
            Jpeg[i + 5] = static_cast<std::uint8_t>(Height >> 8);
            Jpeg[i + 6] = static_cast<std::uint8_t>(Height);
            Jpeg[i + 7] = static_cast<std::uint8_t>(Width >> 8);
            Jpeg[i + 8] = static_cast<std::uint8_t>(Width);
            return Jpeg;
        }
        i += 2 + ((std::size_t{Jpeg[i + 2]} << 8) | Jpeg[i + 3]);
    }
    throw std::invalid_argument("no frame header");
}

} // namespace mv::codec::test_files
