// A picture: holds one graphic of any known kind, and stores it in form data as the binary property
// "Data".
//
// The stored block is the graphic's class name (a length byte and the characters, e.g. "TJPEGImage")
// followed by that class's own data: for TJPEGImage a 4-byte little-endian size and the JPEG file, for
// TBitmap a 4-byte little-endian size and a "BM" file. An empty picture stores nothing.
#pragma once

#include "vcl/graphics.h"

#include <functional>
#include <memory>
#include <string>

class TPicture : public TPersistent {
    MV_CLASS(TPicture, TPersistent)
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Copies a picture or a graphic (nullptr clears).
    void Assign(TPersistent* Source) override;
    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Stores a copy of Value (nullptr clears).
    void SetGraphic(TGraphic* Value) { Assign(Value); }
    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
    void DefineProperties(TFiler& Filer) override;

    // The "Data" block: read raises EInvalidGraphic (unknown class, bad data) and keeps the old graphic.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;

    TNotifyEvent OnChange;

    // How one kind of graphic is made by class name and moved in and out of its stored data.
    struct TGraphicFormat {
        std::string ClassName;
        std::function<std::unique_ptr<TGraphic>()> Create;
        std::function<void(TGraphic&, TStream&)> ReadData;
        std::function<void(const TGraphic&, TStream&)> WriteData;
    };
    // Formats known from the start: TJPEGImage and TBitmap. Registering a name again replaces it.
    static void RegisterGraphicFormat(TGraphicFormat Format);
    // One graphic's own data (without the class name), for owners that store a graphic of a fixed
    // class, like a button's glyph bitmap. Raise EInvalidGraphic for a class without a format.
    static void ReadGraphicData(TGraphic& Graphic, TStream& Stream);
    static void WriteGraphicData(const TGraphic& Graphic, TStream& Stream);

  private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};
