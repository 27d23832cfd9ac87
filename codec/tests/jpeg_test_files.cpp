#include "jpeg_test_files.h"

#include "mv/codec/jpeg_encoder.h"
#include "mv/codec/jpeg_errors.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace mv::codec::test_files {

namespace {

// libjpeg's largest successive-approximation shift for 8-bit samples.
constexpr int max_shift = 10;

// Rewrites the coefficients of a JPEG file under another scan script, without decoding the picture.
// One error record serves both objects; the function holds only trivially destructible locals.
bool transcode(jpeg_decompress_struct& In, jpeg_compress_struct& Out, JpegErrors& Errors,
               const std::vector<std::uint8_t>& Jpeg, const std::vector<jpeg_scan_info>& Script,
               unsigned char** Buffer, unsigned long* Size) {
    if (setjmp(Errors.jump)) return false;
    jpeg_mem_src(&In, Jpeg.data(), static_cast<unsigned long>(Jpeg.size()));
    jpeg_read_header(&In, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&In);
    jpeg_copy_critical_parameters(&In, &Out);
    Out.scan_info = Script.data();
    Out.num_scans = static_cast<int>(Script.size());
    Out.optimize_coding = TRUE; // progressive files have no default Huffman tables
    jpeg_mem_dest(&Out, Buffer, Size);
    jpeg_write_coefficients(&Out, coefficients);
    jpeg_finish_compress(&Out);
    jpeg_finish_decompress(&In);
    return true;
}

std::vector<std::uint8_t> rescan(const std::vector<std::uint8_t>& Jpeg,
                                 const std::vector<jpeg_scan_info>& Script) {
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    JpegErrors errors;
    in.err = use_jpeg_errors(errors);
    out.err = &errors.manager;
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = transcode(in, out, errors, Jpeg, Script, &buffer, &size);
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!ok) throw std::runtime_error(errors.message);
    return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
}

} // namespace

std::vector<std::uint8_t> grey_jpeg(std::uint32_t Width, std::uint32_t Height, std::uint8_t Level) {
    const std::vector<std::uint32_t> pixels(std::size_t{Width} * Height, Level * 0x010101u);
    return encode_jpeg(pixels, Width, Height, 90);
}

std::vector<std::uint8_t> progressive_jpeg(int Scans) {
    if (Scans < 66 || Scans > 66 + 63 * max_shift) throw std::invalid_argument("scan count out of range");
    // The DC of all three components in one scan, the AC of both colour components in one scan each,
    // and the AC of the luminance one coefficient a scan, the rest spent on refinement scans.
    std::vector<jpeg_scan_info> script;
    script.push_back({3, {0, 1, 2}, 0, 0, 0, 0});
    script.push_back({1, {1}, 1, 63, 0, 0});
    script.push_back({1, {2}, 1, 63, 0, 0});
    int refinements = Scans - 66;
    for (int k = 1; k <= 63; ++k) {
        const int shift = std::min(refinements, max_shift);
        refinements -= shift;
        script.push_back({1, {0}, k, k, 0, shift});
        for (int al = shift - 1; al >= 0; --al)
            script.push_back({1, {0}, k, k, al + 1, al});
    }
    return rescan(grey_jpeg(16, 16, 100), script);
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
