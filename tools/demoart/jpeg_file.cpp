/*
 * Copies a cairo surface row by row into a TBitmap, has TJPEGImage compress it at the given
 * quality, and returns the resulting stream as bytes.
 */
#include "jpeg_file.h"

#include "vcl/jpeg.h"
#include "vcl/streams.h"

#include <cstddef>
#include <cstring>

namespace mv::demoart {

std::vector<std::uint8_t> encode_jpeg(cairo_surface_t* surface, int quality) {
    // Pending drawing must reach the image memory before it is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    // Both sides hold 0xAARRGGBB words a pixel; only the row strides may differ.
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.ScanLine(y), data + std::ptrdiff_t(y) * stride, std::size_t(width) * 4);

    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(quality);
    jpeg.Assign(&bitmap);
    TMemoryStream file;
    jpeg.SaveToStream(file);
    const auto* bytes = static_cast<const std::uint8_t*>(file.Memory());
    // Copies the bytes out, because the stream and its memory end with this function.
    return {bytes, bytes + file.GetSize()};
}

} // namespace mv::demoart
