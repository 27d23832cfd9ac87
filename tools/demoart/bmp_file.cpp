/*
 * Builds a whole bitmap file in memory: one zero-filled buffer is sized up front, header fields
 * are poked in at fixed byte offsets, and the pixels are then copied in through pixel_at. put32
 * writes through put16, so multi-byte fields come out low byte first whatever the host's byte
 * order. Header fields that are not written keep the buffer's zeros.
 */
#include "bmp_file.h"

#include "surface.h"

#include <cstddef>

namespace mv::demoart {

namespace {

constexpr std::size_t file_header_size = 14, info_header_size = 40;

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = std::uint8_t(value);
    out[at + 1] = std::uint8_t(value >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value);
    put16(out, at + 2, value >> 16);
}

} // namespace

std::vector<std::uint8_t> encode_bmp24(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    // Rounds up to a multiple of four: 5 pixels give 15 bytes, 15 + 3 = 18, and clearing the low
    // two bits leaves 16.
    const std::size_t row_size = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t image_size = row_size * std::size_t(height);
    const std::size_t pixels_at = file_header_size + info_header_size;

    std::vector<std::uint8_t> out(pixels_at + image_size, 0); // padding bytes stay zero
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, std::uint32_t(out.size()));
    put32(out, 10, std::uint32_t(pixels_at));
    put32(out, 14, std::uint32_t(info_header_size));
    put32(out, 18, std::uint32_t(width));
    put32(out, 22, std::uint32_t(height)); // positive height: bottom-up rows
    put16(out, 26, 1);                     // planes
    put16(out, 28, 24);                    // bits a pixel
    put32(out, 30, 0);                     // BI_RGB
    put32(out, 34, std::uint32_t(image_size));

    for (int y = 0; y < height; ++y) {
        // The top row lands last in the file: with height 2, y = 0 goes to the second stored row.
        std::uint8_t* row = out.data() + pixels_at + std::size_t(height - 1 - y) * row_size;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixel_at(surface, x, y);
            // Narrowing keeps the low byte, so the shifts pick blue, green and red in turn.
            row[x * 3] = std::uint8_t(pixel);
            row[x * 3 + 1] = std::uint8_t(pixel >> 8);
            row[x * 3 + 2] = std::uint8_t(pixel >> 16);
        }
    }
    return out;
}

} // namespace mv::demoart
