// PNG encoding: what comes back out of libpng's reader for each meaning of the alpha byte, and the
// refusals.
#include "mv/codec/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace mv::codec;

// The PNG read back as straight 0xAARRGGBB words.
std::vector<std::uint32_t> decode(const std::vector<std::uint8_t>& Png, std::uint32_t& Width,
                                  std::uint32_t& Height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reading the header fills in the size and the file's own format; the format is then
    // overwritten to choose the layout the second step delivers. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, Png.data(), Png.size())) << image.message;
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB words on a little-endian machine
    Width = image.width;
    Height = image.height;
    std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    return pixels;
}

TEST(PngEncoder, EachAlphaMeaningReadsBackAsStraightPixels) {
    struct Case {
        const char* name;
        PngAlpha alpha;
        std::vector<std::uint32_t> in, out;
        bool has_alpha;
    };
    // In the premultiplied case red 0x80 at alpha 0x80 becomes (128 * 255 + 64) / 128 = 255, so
    // 0x80800000 reads back as 0x80FF0000. In the last case the top bytes 0x00 and 0x12 are
    // dropped, and the reader supplies 0xFF for a file without alpha.
    const Case cases[] = {
        {"straight",
         PngAlpha::straight,
         {0xFF102030, 0x80FF0000, 0x00000000},
         {0xFF102030, 0x80FF0000, 0x00000000},
         true},
        {"premultiplied",
         PngAlpha::premultiplied,
         {0xFF102030, 0x80800000, 0x00000000},
         {0xFF102030, 0x80FF0000, 0x00000000},
         true},
        {"none",
         PngAlpha::none,
         {0x00102030, 0x12FF0000, 0xFFFFFFFF},
         {0xFF102030, 0xFFFF0000, 0xFFFFFFFF},
         false},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> png = encode_png(c.in, 3, 1, c.alpha);
        // A separate header read, because decode replaces the format and would hide whether the
        // file itself has an alpha channel.
        png_image header{};
        header.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&header, png.data(), png.size()));
        EXPECT_EQ((header.format & PNG_FORMAT_FLAG_ALPHA) != 0, c.has_alpha) << c.name;
        // No finish call follows this read, so its state has to be freed by hand.
        png_image_free(&header);
        std::uint32_t width = 0, height = 0;
        EXPECT_EQ(decode(png, width, height), c.out) << c.name;
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 1u);
    }
}

TEST(PngEncoder, RowsStayInOrder) {
    // Six different values in 2 x 3 pixels, so flipped rows or swapped sides would show.
    const std::vector<std::uint32_t> in = {0xFF000001, 0xFF000002, 0xFF000003,
                                           0xFF000004, 0xFF000005, 0xFF000006};
    std::uint32_t width = 0, height = 0;
    EXPECT_EQ(decode(encode_png(in, 2, 3, PngAlpha::straight), width, height), in);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 3u);
}

TEST(PngEncoder, RefusesAPixelCountThatDoesNotMatch) {
    const std::vector<std::uint32_t> four(4, 0xFF000000);
    EXPECT_THROW(encode_png(four, 3, 1, PngAlpha::none), CodecError);
    EXPECT_THROW(encode_png(four, 0, 0, PngAlpha::none), CodecError);
    // The count matches here, 0 = 0 x 0, so the refusal comes from the zero sides.
    EXPECT_THROW(encode_png({}, 0, 0, PngAlpha::none), CodecError);
}

TEST(PngEncoder, WritesTheFileOrSaysWhyNot) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "png_encoder";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint32_t> in = {0xFF112233};
    const std::string path = (folder / "one.png").string();
    write_png_file(path, in, 1, 1, PngAlpha::none);
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    // The file must hold exactly the bytes of the in-memory encoding, with nothing added or
    // translated.
    EXPECT_EQ(bytes, encode_png(in, 1, 1, PngAlpha::none));

    // Opening for writing creates a file but not its parent folder, so fopen fails with ENOENT.
    const std::string missing = (folder / "no such folder" / "x.png").string();
    try {
        write_png_file(missing, in, 1, 1, PngAlpha::none);
        // Reached only if nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const CodecError& e) {
        // The exception carries the system's text alone, with no prefix, so the whole string is
        // compared.
        EXPECT_STREQ(e.what(), std::strerror(ENOENT));
    }
}

} // namespace
