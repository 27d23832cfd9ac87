/*
 * Turns 32-bit pixels into a PNG through libpng's simplified API. The pixels are first unpacked
 * into plain byte rows, with premultiplied colour divided out, and then compressed into a vector.
 * Writing a file goes through the same in-memory encoding and stores its bytes.
 */
#include "mv/codec/png_encoder.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mv::codec {

namespace {

// Half of Alpha is added to round to nearest: value 64 at alpha 128 gives (16320 + 64) / 128 =
// 128. A value above its alpha would pass 255 and is capped, and alpha 0 gives 0 instead of
// dividing by zero.
std::uint8_t unpremultiply(std::uint32_t Value, std::uint32_t Alpha) {
    return static_cast<std::uint8_t>(Alpha ? std::min<std::uint32_t>(255, (Value * 255 + Alpha / 2) / Alpha)
                                           : 0);
}

// The pixels as the byte rows libpng reads: R G B A, or R G B without alpha.
std::vector<std::uint8_t> to_bytes(std::span<const std::uint32_t> Pixels, PngAlpha Alpha) {
    const std::size_t channels = Alpha == PngAlpha::none ? 3 : 4;
    std::vector<std::uint8_t> bytes(Pixels.size() * channels);
    std::uint8_t* out = bytes.data();
    for (std::uint32_t p : Pixels) {
        const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (Alpha == PngAlpha::premultiplied) {
            *out++ = unpremultiply(r, a);
            *out++ = unpremultiply(g, a);
            *out++ = unpremultiply(b, a);
        } else {
            *out++ = static_cast<std::uint8_t>(r);
            *out++ = static_cast<std::uint8_t>(g);
            *out++ = static_cast<std::uint8_t>(b);
        }
        if (channels == 4) *out++ = static_cast<std::uint8_t>(a);
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> encode_png(std::span<const std::uint32_t> Pixels, std::uint32_t Width,
                                     std::uint32_t Height, PngAlpha Alpha) {
    if (Width == 0 || Height == 0 || Pixels.size() != std::size_t{Width} * Height)
        throw CodecError("pixel count does not match the size");
    const std::vector<std::uint8_t> bytes = to_bytes(Pixels, Alpha);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = Width;
    png.height = Height;
    png.format = Alpha == PngAlpha::none ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes. The row
    // stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, bytes.data(), 0, nullptr))
        throw CodecError(std::string("PNG encoding failed: ") + png.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, bytes.data(), 0, nullptr))
        throw CodecError(std::string("PNG encoding failed: ") + png.message);
    out.resize(size);
    return out;
}

void write_png_file(const std::string& Path, std::span<const std::uint32_t> Pixels, std::uint32_t Width,
                    std::uint32_t Height, PngAlpha Alpha) {
    // Encoding comes before opening, so a refused picture leaves an existing file untouched.
    const std::vector<std::uint8_t> png = encode_png(Pixels, Width, Height, Alpha);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(Path.c_str(), "wb"), &std::fclose);
    if (!file) throw CodecError(std::strerror(errno));
    // The flush brings out a failed write here, while errno can still be reported; the closing
    // deleter's result is ignored.
    if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size() || std::fflush(file.get()) != 0)
        throw CodecError(std::strerror(errno));
}

} // namespace mv::codec
