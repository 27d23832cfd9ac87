/*
 * Checks the generated picture files on disk and the encoders that make them. The files are parsed
 * by hand or loaded back through the component library, then compared byte for byte with a fresh
 * drawing, so a stale file or an unrepeatable drawing fails. A small hand-filled surface covers
 * the row padding that the 24-pixel glyph never needs. The file paths come from the
 * MV_DEMO_BACKGROUND and MV_DEMO_GLYPH macros.
 */
#include "background.h"
#include "bmp_file.h"
#include "glyph.h"
#include "jpeg_file.h"

#include "vcl/jpeg.h"
#include "vcl/streams.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace mv::demoart;

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the bytes as they lie, so the result is right on a little-endian host. The caller makes
// sure that four bytes exist at that offset.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The marker of the first frame header (SOF0 baseline, SOF2 progressive, ...), or 0 if none.
int frame_marker(const std::vector<std::uint8_t>& jpeg) {
    // Starts after the two-byte start-of-image marker and hops from segment to segment. Four bytes
    // must remain for the marker and its length.
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const int marker = jpeg[at + 1];
        // C4, C8 and CC lie in the same range but are not frame headers: they mark Huffman tables,
        // a reserved extension and arithmetic coding conditions.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        // The big-endian length counts its own two bytes but not the marker's, hence the extra 2.
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return 0;
}

std::unique_ptr<TBitmap> load_bitmap(const std::vector<std::uint8_t>& file) {
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), std::int32_t(file.size()));
    // Writing leaves the position at the end, so it is rewound before loading.
    stream.SetPosition(0);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(stream);
    return bitmap;
}

// Drops the top byte, so comparisons do not depend on what a loaded bitmap keeps there.
constexpr std::uint32_t rgb_of(std::uint32_t pixel) {
    return pixel & 0xFFFFFF;
}

TEST(DemoBackground, BaselineJpegOfThePictureSizeWithRealContent) {
    const std::vector<std::uint8_t> file = read_file(MV_DEMO_BACKGROUND);
    // Stops here when the file is missing or empty, as read_file then returns no bytes instead of
    // failing.
    ASSERT_GT(file.size(), 2u);
    EXPECT_EQ(frame_marker(file), 0xC0);

    TJPEGImage jpeg;
    TFileStream stream(MV_DEMO_BACKGROUND, fmOpenRead);
    jpeg.LoadFromStream(stream);
    ASSERT_EQ(jpeg.GetWidth(), 1443);
    ASSERT_EQ(jpeg.GetHeight(), 915);

    // Not a flat fill nor a plain gradient, both in the part shown at the window's designed size
    // (527 x 373) and in the whole picture.
    TBitmap* pixels = jpeg.GetBitmap();
    // Samples every seventh pixel both ways: 76 x 54 = 4104 samples in the visible part and 207 x
    // 131 = 27117 in the whole picture, well above the colour counts asked for below.
    auto colours_in = [&](int width, int height) {
        std::set<std::uint32_t> colours;
        int darkest = 255, brightest = 0;
        for (int y = 0; y < height; y += 7)
            for (int x = 0; x < width; x += 7) {
                const std::uint32_t p = pixels->ScanLine(y)[x];
                // An integer brightness with weights 3, 6 and 1 out of 10 for red, green and blue;
                // white gives 255.
                const int luma = int(((p >> 16 & 0xFF) * 3 + (p >> 8 & 0xFF) * 6 + (p & 0xFF)) / 10);
                darkest = std::min(darkest, luma);
                brightest = std::max(brightest, luma);
                colours.insert(rgb_of(p));
            }
        // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda
        // returns a count.
        EXPECT_GT(brightest - darkest, 120) << width << " x " << height;
        return colours.size();
    };
    EXPECT_GT(colours_in(527, 373), 1000u);
    EXPECT_GT(colours_in(1443, 915), 3000u);
}

TEST(DemoBackground, SameBytesOnEveryRun) {
    // Needs the whole chain to be repeatable, from the random numbers through the drawing to the
    // encoder.
    EXPECT_EQ(encode_jpeg(draw_background().get(), background_jpeg_quality), read_file(MV_DEMO_BACKGROUND));
}

TEST(DemoGlyph, UncompressedBitmapFileOf24By24At24Bits) {
    const std::vector<std::uint8_t> file = read_file(MV_DEMO_GLYPH);
    // 24 pixels take 72 bytes, already a multiple of four, so rows have no padding and the file is
    // 54 + 1728 = 1782 bytes.
    constexpr std::size_t row = 24 * 3, image = row * 24, pixels_at = 14 + sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(file.size(), pixels_at + image);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());
    EXPECT_EQ(le32(file, 10), pixels_at);
    BITMAPINFOHEADER info;
    std::memcpy(&info, file.data() + 14, sizeof info);
    EXPECT_EQ(info.biSize, sizeof info);
    EXPECT_EQ(info.biWidth, 24);
    EXPECT_EQ(info.biHeight, 24); // bottom-up
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biCompression, BI_RGB);
    EXPECT_EQ(info.biSizeImage, image);

    // The first stored pixel is the bottom-left one: the transparent colour, in B G R order.
    const Rgb key = glyph_transparent_color;
    EXPECT_EQ(file[pixels_at], key.b);
    EXPECT_EQ(file[pixels_at + 1], key.g);
    EXPECT_EQ(file[pixels_at + 2], key.r);
    EXPECT_EQ(file, encode_bmp24(draw_open_folder_glyph().get()));
}

TEST(DemoGlyph, LoadsAsABitmapWithAFolderOnTheTransparentColour) {
    const auto bitmap = load_bitmap(read_file(MV_DEMO_GLYPH));
    ASSERT_EQ(bitmap->GetWidth(), 24);
    ASSERT_EQ(bitmap->GetHeight(), 24);
    const Rgb key = glyph_transparent_color;
    // Packed as 0xRRGGBB to match what rgb_of leaves of a pixel.
    const std::uint32_t transparent =
        std::uint32_t(key.r) << 16 | std::uint32_t(key.g) << 8 | std::uint32_t(key.b);
    // Row 23 is the bottom one in ScanLine's order, so this is the pixel stored first in the file.
    EXPECT_EQ(rgb_of(bitmap->ScanLine(23)[0]), transparent);
    int opaque = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            opaque += rgb_of(bitmap->ScanLine(y)[x]) != transparent;
    // A folder covering a good part of the square, with a margin of background around it.
    EXPECT_GT(opaque, 24 * 24 / 3);
    // Of 576 pixels, more than 192 and fewer than 432 must differ from the background. Blended
    // edge pixels count as folder.
    EXPECT_LT(opaque, 24 * 24 * 3 / 4);
    for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(rgb_of(bitmap->ScanLine(0)[x]), transparent) << x;
        EXPECT_EQ(rgb_of(bitmap->ScanLine(23)[x]), transparent) << x;
    }
}

// A width whose rows need padding: 5 pixels of 3 bytes, stored in 16-byte rows.
TEST(BmpFile, PadsRowsToFourBytesAndStoresThemBottomUp) {
    // Two rows are enough to tell bottom-up order from top-down.
    Surface surface = make_surface(5, 2);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
    // The stride is in bytes; dividing by 4 lets it index 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(surface.get()) / 4;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            data[y * stride + x] = 0xFF000000u | std::uint32_t(y * 5 + x + 1) * 0x0A0B0Cu;
    // Tells cairo that the memory was changed behind its back.
    cairo_surface_mark_dirty(surface.get());

    const std::vector<std::uint8_t> file = encode_bmp24(surface.get());
    ASSERT_EQ(file.size(), 54u + 2 * 16);
    EXPECT_EQ(le32(file, 2), file.size());
    EXPECT_EQ(le32(file, 34), 2u * 16);
    // Bottom row first: pixel (0, 1) is 6 * 0x0A0B0C, stored B G R.
    EXPECT_EQ(file[54], 6 * 0x0C);
    EXPECT_EQ(file[55], 6 * 0x0B);
    EXPECT_EQ(file[56], 6 * 0x0A);
    // Each row holds 15 pixel bytes and one padding byte, at offsets 15 and 31 from the start of
    // the pixels.
    for (std::size_t pad : {54u + 15, 54u + 31})
        EXPECT_EQ(file[pad], 0) << pad;

    // Loading the file back checks the order of rows and channels with a reader independent of
    // encode_bmp24.
    const auto bitmap = load_bitmap(file);
    ASSERT_EQ(bitmap->GetWidth(), 5);
    ASSERT_EQ(bitmap->GetHeight(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(rgb_of(bitmap->ScanLine(y)[x]), rgb_of(data[y * stride + x])) << x << "," << y;
}

} // namespace
