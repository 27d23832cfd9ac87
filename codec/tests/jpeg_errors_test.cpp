// libjpeg's errors, warnings and the scan limit, through a real decoder that uses the shared handling.
#include "jpeg_test_files.h"
#include "mv/codec/jpeg_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace mv::codec;

// Decodes Data to the end with the shared error handling and the scan limit; "" when it worked,
// otherwise libjpeg's or the limit's message.
std::string decode_result(const std::vector<std::uint8_t>& Data) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = use_jpeg_errors(errors);
    jpeg_create_decompress(&info);
    // Any fatal error or scan overrun in the calls below lands here, so the decoder is destroyed
    // on this path as well as at the end.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        // The placeholder keeps a jump without text distinct from success, which is the empty
        // string.
        return errors.message[0] ? errors.message : "(no message)";
    }
    limit_jpeg_scans(info, errors);
    jpeg_mem_src(&info, Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&info, TRUE);
    // For a file with several scans this call reads them all before any row comes out, so the scan
    // limit strikes here.
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(std::size_t{info.output_width} * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return "";
}

TEST(JpegErrors, AWholeFileDecodes) {
    EXPECT_EQ(decode_result(test_files::grey_jpeg(20, 10)), "");
}

TEST(JpegErrors, AFatalErrorJumpsBackWithLibjpegsMessage) {
    std::vector<std::uint8_t> data = test_files::grey_jpeg(20, 10);
    // Fails in jpeg_read_header, with a message that names the JPEG format.
    data[0] = 0x00; // no start-of-image marker
    const std::string message = decode_result(data);
    EXPECT_NE(message.find("JPEG"), std::string::npos) << message;
}

TEST(JpegErrors, ATruncatedScanIsAWarningAndStillDecodes) {
    std::vector<std::uint8_t> data = test_files::grey_jpeg(64, 64);
    // Cuts off the end of the scan data together with the end-of-image marker; libjpeg warns and
    // fills in the rest.
    data.resize(data.size() - 40);
    EXPECT_EQ(decode_result(data), "");
}

TEST(JpegErrors, ScansUpToTheLimitDecode) {
    EXPECT_EQ(decode_result(test_files::progressive_jpeg(max_jpeg_scans)), "");
}

TEST(JpegErrors, OneScanOverTheLimitFails) {
    // 257 scans are one more than allowed, and the text shows that the limit's own message
    // arrives, not one of libjpeg's.
    EXPECT_EQ(decode_result(test_files::progressive_jpeg(max_jpeg_scans + 1)),
              "JPEG image has more than 256 scans");
}

TEST(JpegErrors, SizeLimits) {
    struct Case {
        std::uint64_t width, height;
        bool allowed;
    };
    const Case cases[] = {
        {1, 1, true},
        {0, 10, false},
        {10, 0, false},
        {max_jpeg_side, 1, true},
        {max_jpeg_side + 1, 1, false},
        {1, max_jpeg_side + 1, false},
        {4096, 4096, true}, // exactly max_jpeg_pixels
        {4096, 4097, false},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, false},
    };
    // 4096 x 4096 is 16777216, exactly 1 << 24, and one more row exceeds it. In the last case the
    // 64-bit product wraps to 0 and would pass the pixel limit, so the side limits have to refuse
    // it.
    for (const Case& c : cases)
        EXPECT_EQ(jpeg_size_allowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

} // namespace
