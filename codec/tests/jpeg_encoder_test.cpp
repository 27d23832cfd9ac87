// JPEG encoding: what libjpeg reads back, and the refusals.
#include "mv/codec/jpeg_encoder.h"
#include "mv/codec/jpeg_errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace mv::codec;

struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xFFRRGGBB
};

// Out belongs to the caller, so a jump out of libjpeg skips no destructor of its vector. The
// output colour space is set after the header is read, because reading the header chooses a
// default.
bool decompress(jpeg_decompress_struct& Info, JpegErrors& Errors, const std::vector<std::uint8_t>& Jpeg,
                Decoded& Out) {
    if (setjmp(Errors.jump)) return false;
    jpeg_mem_src(&Info, Jpeg.data(), static_cast<unsigned long>(Jpeg.size()));
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&Info);
    Out.width = Info.output_width;
    Out.height = Info.output_height;
    Out.pixels.assign(std::size_t{Out.width} * Out.height, 0);
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(Out.pixels.data() + std::size_t{Info.output_scanline} * Out.width);
        jpeg_read_scanlines(&Info, &row, 1);
    }
    jpeg_finish_decompress(&Info);
    return true;
}

Decoded decode(const std::vector<std::uint8_t>& Jpeg) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = use_jpeg_errors(errors);
    jpeg_create_decompress(&info);
    Decoded out;
    const bool ok = decompress(info, errors, Jpeg, out);
    jpeg_destroy_decompress(&info);
    // This check does not stop the test, so after a failure the caller may receive an empty or
    // partly filled picture.
    EXPECT_TRUE(ok) << errors.message;
    return out;
}

// Compares blue, green and red at shifts 0, 8 and 16 and leaves the top byte out. JPEG is lossy,
// so each channel may be off by up to 6.
void expect_near(std::uint32_t Got, std::uint32_t Want) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int g = (Got >> shift) & 0xFF, w = (Want >> shift) & 0xFF;
        EXPECT_LE(std::abs(g - w), 6) << std::hex << "got 0x" << Got << " want 0x" << Want;
    }
}

TEST(JpegEncoder, ColoursComeBackInPlaceAndTheTopByteIsIgnored) {
    // Left half red, right half blue, 16 x 8; the top byte varies and must not matter.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back((x < 8 ? 0x00C83214u : 0x801432C8u));
    const Decoded back = decode(encode_jpeg(pixels, 16, 8, 100));
    ASSERT_EQ(back.width, 16u);
    ASSERT_EQ(back.height, 8u);
    // Row 3, column 2 lies in the red half and row 5, column 13 in the blue half, both away from
    // the edge at column 8, where compression blurs the colours.
    expect_near(back.pixels[3 * 16 + 2], 0xC83214);
    expect_near(back.pixels[5 * 16 + 13], 0x1432C8);
}

TEST(JpegEncoder, LowerQualityMakesASmallerFile) {
    std::vector<std::uint32_t> noise(64 * 64);
    std::uint32_t seed = 1;
    // The unsigned arithmetic wraps, giving the same noise on every run. Noise keeps much fine
    // detail that a low quality discards, so the sizes differ clearly.
    for (std::uint32_t& p : noise)
        p = seed = seed * 1664525u + 1013904223u;
    EXPECT_LT(encode_jpeg(noise, 64, 64, 10).size(), encode_jpeg(noise, 64, 64, 95).size());
}

TEST(JpegEncoder, RefusesBadSizesAndQualities) {
    const std::vector<std::uint32_t> four(4, 0);
    EXPECT_THROW(encode_jpeg(four, 3, 1, 90), CodecError);
    // Here the count does match, 0 = 0 x 0, so only the check for a zero side refuses it.
    EXPECT_THROW(encode_jpeg({}, 0, 0, 90), CodecError);
    EXPECT_THROW(encode_jpeg(four, 2, 2, 0), CodecError);
    EXPECT_THROW(encode_jpeg(four, 2, 2, 101), CodecError);
    // Quality 1 is the lowest accepted value, next to the refused 0.
    EXPECT_NO_THROW(encode_jpeg(four, 2, 2, 1));
}

} // namespace
