/*
 * Keeps a JPEG image in two forms: the compressed bytes and a bitmap decoded from them. Loading
 * and non-empty assignments end in LoadFromBytes, which decodes first and then replaces both forms
 * together. Drawing and the size queries use the bitmap, while saving writes the compressed bytes
 * unchanged. Errors inside libjpeg are caught in DecodeJpeg and reach callers as EInvalidGraphic.
 */
#include "vcl/jpeg.h"

#include "vcl/streams.h"

#include "mv/codec/jpeg_encoder.h"
#include "mv/codec/jpeg_errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

MV_CLASS_IMPL(TJPEGImage, TGraphic)

namespace {

using mv::codec::JpegErrors;

// After success the caller owns pixels and must release it with free; after failure pixels is null
// and message says why.
struct DecodedJpeg {
    int width = 0, height = 0;
    uint8_t* pixels = nullptr; // malloc'd, 4 bytes a pixel, B G R X, top-down
    char message[JMSG_LENGTH_MAX] = {};
};

// Fatal libjpeg errors jump back to the setjmp below and skip destructors. The pixel buffer is
// therefore plain C memory reached through out, where the error branch can still find and free it.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedJpeg* out) {
    jpeg_decompress_struct cinfo;
    JpegErrors err;
    cinfo.err = mv::codec::use_jpeg_errors(err);
    if (setjmp(err.jump)) {
        std::memcpy(out->message, err.message, sizeof out->message);
        jpeg_destroy_decompress(&cinfo);
        std::free(out->pixels);
        out->pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    mv::codec::limit_jpeg_scans(cinfo, err);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Checked on the header alone, before decompression starts and the pixel buffer is allocated.
    if (!mv::codec::jpeg_size_allowed(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(out->message, sizeof out->message, "JPEG image too large (%u x %u)", cinfo.image_width,
                      cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg-turbo writes the bitmap's own pixel order straight away, whatever the file's colour space
    // (CMYK excepted: it cannot convert that).
    if (cinfo.jpeg_color_space != JCS_CMYK && cinfo.jpeg_color_space != JCS_YCCK)
        cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    const size_t stride = static_cast<size_t>(out->width) * 4;
    // calloc checks the product of rows and stride for overflow, and rows that are not reached
    // stay zero.
    out->pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(out->height), stride));
    if (!out->pixels) {
        std::snprintf(out->message, sizeof out->message, "Out of memory decoding JPEG image");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cinfo.out_color_space == JCS_EXT_BGRX) {
        while (cinfo.output_scanline < cinfo.output_height) {
            // jpeg_read_scanlines advances output_scanline, so the row address is worked out
            // afresh for each call.
            JSAMPROW row = out->pixels + static_cast<size_t>(cinfo.output_scanline) * stride;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    } else {
        // Adobe CMYK (stored inverted): each channel times the key gives the colour.
        while (cinfo.output_scanline < cinfo.output_height) {
            uint8_t* dst = out->pixels + static_cast<size_t>(cinfo.output_scanline) * stride;
            JSAMPROW row = dst; // 4 components a pixel: converted in place
            jpeg_read_scanlines(&cinfo, &row, 1);
            for (int x = 0; x < out->width; ++x) {
                uint8_t* p = dst + static_cast<size_t>(x) * 4;
                // The four values are read before any is overwritten, since source and target are
                // the same bytes.
                unsigned c = p[0], m = p[1], y = p[2], k = p[3];
                // Yellow gives blue, magenta green and cyan red: c 255, m 128, y 0 with k 255
                // becomes blue 0, green 128, red 255. A k of 0 gives black.
                p[0] = static_cast<uint8_t>(y * k / 255);
                p[1] = static_cast<uint8_t>(m * k / 255);
                p[2] = static_cast<uint8_t>(c * k / 255);
                p[3] = 0;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::GetWidth() const {
    return FBitmap ? FBitmap->GetWidth() : 0;
}
int TJPEGImage::GetHeight() const {
    return FBitmap ? FBitmap->GetHeight() : 0;
}

void TJPEGImage::Assign(TPersistent* Source) {
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
        // Loading from our own FData would make the vector assign from its own contents, which is
        // not allowed.
        if (jpeg == this) return;
        // Handled here because LoadFromBytes refuses empty input.
        if (jpeg->FData.empty()) {
            FData.clear();
            FBitmap.reset();
        } else {
            LoadFromBytes(jpeg->FData.data(), jpeg->FData.size());
        }
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        if (bitmap->Empty()) {
            FData.clear();
            FBitmap.reset();
            return;
        }
        const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        // Gathers the scan lines into one packed, top-down array for the encoder.
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w), bitmap->ScanLine(y),
                        static_cast<size_t>(w) * 4);
        std::vector<uint8_t> encoded;
        try {
            encoded = mv::codec::encode_jpeg(pixels, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                             FCompressionQuality);
        } catch (const mv::codec::CodecError& e) {
            throw EInvalidGraphic(std::string("JPEG error: ") + e.what());
        }
        // Decodes the fresh JPEG instead of keeping the source pixels, so the displayed image
        // shows the same compression loss as the saved one.
        LoadFromBytes(encoded.data(), encoded.size());
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::Draw(TCanvas& ACanvas, const RECT& Rect) {
    if (FBitmap) FBitmap->Draw(ACanvas, Rect);
}

void TJPEGImage::LoadFromStream(TStream& Stream) {
    // Takes the rest of the stream as the image, so nothing else may follow it. The upper limit
    // exists because ReadBuffer takes a 32-bit count.
    int64_t remaining = Stream.GetSize() - Stream.GetPosition();
    if (remaining <= 0) throw EInvalidGraphic("JPEG image is empty");
    if (remaining > INT32_MAX) throw EInvalidGraphic("JPEG image too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
    Stream.ReadBuffer(bytes.data(), static_cast<int32_t>(remaining));
    LoadFromBytes(bytes.data(), bytes.size());
}

void TJPEGImage::SaveToStream(TStream& Stream) const {
    // An empty image writes nothing.
    if (!FData.empty()) Stream.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TJPEGImage::LoadFromBytes(const uint8_t* Data, size_t Size) {
    if (!Data || Size == 0) throw EInvalidGraphic("JPEG image is empty");
    DecodedJpeg decoded;
    if (!DecodeJpeg(Data, Size, &decoded))
        throw EInvalidGraphic(std::string("JPEG error: ") + decoded.message);
    // Takes over the buffer at once, so it is freed even if creating the bitmap throws.
    std::unique_ptr<uint8_t, decltype(&std::free)> pixels(decoded.pixels, &std::free);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(decoded.width, decoded.height);
    for (int y = 0; y < decoded.height; ++y) {
        const uint8_t* src = pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(decoded.width) * 4;
        uint32_t* dst = bitmap->ScanLine(y);
        for (int x = 0; x < decoded.width; ++x) {
            uint32_t v;
            std::memcpy(&v, src + static_cast<size_t>(x) * 4, 4);
            // The fourth byte from the decoder carries no alpha, so it is set to opaque.
            dst[x] = v | 0xFF000000u;
        }
    }
    // Reached only after decoding and copying have succeeded, so failed decoding leaves the
    // previous image in place.
    FData.assign(Data, Data + Size);
    FBitmap = std::move(bitmap);
}
