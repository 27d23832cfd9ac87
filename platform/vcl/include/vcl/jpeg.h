// JPEG images as graphics: decoded with libjpeg-turbo into a bitmap that draws like any other.
#pragma once

#include "vcl/graphics.h"
#include "vcl/sysutils.h"

#include <cstdint>
#include <memory>
#include <vector>

// Raised when graphic data cannot be decoded (corrupt, truncated, too large).
MV_EXCEPTION_CLASS(EInvalidGraphic, Exception);

class TJPEGImage : public TGraphic {
    MV_CLASS(TJPEGImage, TGraphic)
    TJPEGImage();
    ~TJPEGImage() override;
    // Copies another JPEG image, or compresses a bitmap at CompressionQuality.
    void Assign(TPersistent* Source) override;
    int GetCompressionQuality() const { return FCompressionQuality; }
    void SetCompressionQuality(int Value) { FCompressionQuality = Value < 1 ? 1 : Value > 100 ? 100 : Value; }
    int GetWidth() const override;
    int GetHeight() const override;
    void Draw(TCanvas& ACanvas, const RECT& Rect) override;
    // Reads a whole JPEG file: everything from the stream's position to its end.
    void LoadFromStream(TStream& Stream) override;
    // Writes the JPEG file exactly as it was loaded.
    void SaveToStream(TStream& Stream) const;
    // Decodes JPEG bytes; on failure raises EInvalidGraphic and leaves the image as it was. Pictures over
    // the shared JPEG limits (size, number of scans) are refused before any pixel memory is taken.
    void LoadFromBytes(const uint8_t* Data, size_t Size);
    // The decoded picture (nullptr while empty).
    TBitmap* GetBitmap() const { return FBitmap.get(); }

  private:
    int FCompressionQuality = 90;
    std::vector<uint8_t> FData; // the file as loaded, kept for saving
    std::unique_ptr<TBitmap> FBitmap;
};
