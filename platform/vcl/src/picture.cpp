/*
 * Keeps a picture's graphic and moves it in and out of streams through a table of formats keyed by
 * class name. Each table entry can create an empty graphic, read its data and write its data; the
 * stored form is a length-prefixed class name followed by what the entry writes. Loading, saving
 * and assigning share that table, so a kind missing from it can be neither copied nor stored. New
 * data is decoded into a separate graphic, which replaces the held one once decoding has
 * succeeded, and then the change is reported.
 */
#include "vcl/picture.h"

#include "vcl/filer.h"
#include "vcl/jpeg.h"
#include "vcl/streams.h"

#include <cstring>
#include <vector>

MV_CLASS_IMPL(TPicture, TPersistent)

namespace {

// A graphic's data inside the block: a 4-byte little-endian size, then that many bytes.
std::vector<uint8_t> ReadSizedBlock(TStream& Stream) {
    uint8_t size_bytes[4];
    if (Stream.Read(size_bytes, 4) != 4) throw EInvalidGraphic("Picture data is truncated");
    uint32_t size = uint32_t(size_bytes[0]) | uint32_t(size_bytes[1]) << 8 | uint32_t(size_bytes[2]) << 16 |
                    uint32_t(size_bytes[3]) << 24;
    // The size is compared with what is left in the stream before the buffer is allocated, so a
    // damaged size cannot ask for more memory than the stream could fill.
    int64_t remaining = Stream.GetSize() - Stream.GetPosition();
    if (size == 0 || size > remaining) throw EInvalidGraphic("Picture data is truncated");
    std::vector<uint8_t> bytes(size);
    Stream.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
    return bytes;
}

void WriteSizedBlock(TStream& Stream, const TMemoryStream& Block) {
    auto size = static_cast<uint32_t>(const_cast<TMemoryStream&>(Block).GetSize());
    uint8_t size_bytes[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    Stream.WriteBuffer(size_bytes, 4);
    Stream.WriteBuffer(Block.Memory(), static_cast<int32_t>(size));
}

// Writes a bitmap as an uncompressed 32-bit bottom-up "BM" file, which TBitmap::LoadFromStream reads.
void SaveBitmapFile(TBitmap& Bitmap, TStream& Stream) {
    const uint32_t w = static_cast<uint32_t>(Bitmap.GetWidth()),
                   h = static_cast<uint32_t>(Bitmap.GetHeight());
    // A 2 by 2 bitmap gives image 16 and offset 54, so the file size field becomes 70. Rows need
    // no padding, since four bytes a pixel already make each row a multiple of four.
    const uint32_t image = w * h * 4, offset = 14 + 40;
    uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = uint8_t(v >> (8 * i));
    };
    put32(2, offset + image);
    put32(10, offset);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    header[26] = 1;  // planes
    header[28] = 32; // bits a pixel
    put32(34, image);
    Stream.WriteBuffer(header, sizeof header);
    // The test sees y before the decrement and the body after it, so rows run from h - 1 down to 0
    // and a height of 0 writes none.
    for (uint32_t y = h; y-- > 0;)
        Stream.WriteBuffer(Bitmap.ScanLine(static_cast<int>(y)), static_cast<int32_t>(w * 4));
}

// A bitmap file's header must not promise more pixels than the file holds: the bitmap is sized from
// the header before its rows are read.
void RequirePixelsPresent(const std::vector<uint8_t>& file) {
    if (file.size() < 54) throw EInvalidGraphic("Bitmap image is not valid");
    int32_t width, height;
    uint16_t bits;
    std::memcpy(&width, file.data() + 18, 4);
    std::memcpy(&height, file.data() + 22, 4);
    std::memcpy(&bits, file.data() + 28, 2);
    // A negative height marks rows stored top down. It is widened before the sign change because
    // the lowest 32-bit value has no positive 32-bit counterpart.
    int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    if (width <= 0 || rows == 0 || int64_t(width) * rows * (bits / 8) > int64_t(file.size()))
        throw EInvalidGraphic("Bitmap image is not valid");
}

// The table is built at the first call, so a registration made while other static objects are
// still being set up finds it ready.
std::vector<TPicture::TGraphicFormat>& Formats() {
    static std::vector<TPicture::TGraphicFormat> formats = [] {
        std::vector<TPicture::TGraphicFormat> f;
        f.push_back({"TJPEGImage", [] { return std::unique_ptr<TGraphic>(new TJPEGImage); },
                     [](TGraphic& g, TStream& s) {
                         std::vector<uint8_t> bytes = ReadSizedBlock(s);
                         static_cast<TJPEGImage&>(g).LoadFromBytes(bytes.data(), bytes.size());
                     },
                     [](const TGraphic& g, TStream& s) {
                         TMemoryStream block;
                         static_cast<const TJPEGImage&>(g).SaveToStream(block);
                         WriteSizedBlock(s, block);
                     }});
        f.push_back({"TBitmap", [] { return std::unique_ptr<TGraphic>(new TBitmap); },
                     [](TGraphic& g, TStream& s) {
                         std::vector<uint8_t> bytes = ReadSizedBlock(s);
                         RequirePixelsPresent(bytes);
                         TMemoryStream file;
                         file.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
                         file.SetPosition(0);
                         // A stream failure inside the bitmap loader becomes EInvalidGraphic, the
                         // type the other checks here throw for bad data.
                         try {
                             g.LoadFromStream(file);
                         } catch (const EStreamError& e) {
                             throw EInvalidGraphic(e.Message());
                         }
                     },
                     [](const TGraphic& g, TStream& s) {
                         TMemoryStream block;
                         SaveBitmapFile(const_cast<TBitmap&>(static_cast<const TBitmap&>(g)), block);
                         WriteSizedBlock(s, block);
                     }});
        return f;
    }();
    return formats;
}

// The result points into the table's vector, so it holds until the next registration, which may
// move or replace entries. Null means the class name is unknown.
const TPicture::TGraphicFormat* FindFormat(std::string_view class_name) {
    for (const auto& f : Formats())
        if (SameText(f.ClassName, class_name)) return &f;
    return nullptr;
}

} // namespace

// A name already in the table has its entry replaced in place, so names stay unique and the latest
// registration wins, even over a built-in format.
void TPicture::RegisterGraphicFormat(TGraphicFormat Format) {
    for (auto& f : Formats())
        if (SameText(f.ClassName, Format.ClassName)) {
            f = std::move(Format);
            return;
        }
    Formats().push_back(std::move(Format));
}

void TPicture::ReadGraphicData(TGraphic& Graphic, TStream& Stream) {
    const TGraphicFormat* format = FindFormat(Graphic.ClassName());
    if (!format) throw EInvalidGraphic("Unknown picture format " + Graphic.ClassName());
    format->ReadData(Graphic, Stream);
}

void TPicture::WriteGraphicData(const TGraphic& Graphic, TStream& Stream) {
    const TGraphicFormat* format = FindFormat(Graphic.ClassName());
    if (!format) throw EInvalidGraphic("Unknown picture format " + Graphic.ClassName());
    format->WriteData(Graphic, Stream);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        FGraphic.reset();
        Changed();
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        if (picture == this) return;
        // The source picture may hold no graphic; the null then takes the clearing path above.
        Assign(picture->FGraphic.get());
        return;
    }
    auto* graphic = dynamic_cast<TGraphic*>(Source);
    if (!graphic) {
        TPersistent::Assign(Source);
        return;
    }
    // A copy through the graphic's stored form works for every kind the picture knows.
    const TGraphicFormat* format = FindFormat(graphic->ClassName());
    // format is used right after this, so the code relies on AssignError throwing.
    if (!format) AssignError(Source);
    std::unique_ptr<TGraphic> copy = format->Create();
    // An empty graphic is copied as a newly created one, because the block readers refuse data
    // without content.
    if (!graphic->Empty()) {
        TMemoryStream data;
        format->WriteData(*graphic, data);
        data.SetPosition(0);
        format->ReadData(*copy, data);
    }
    // The copy is complete before this line frees the old graphic, so Assign also works when the
    // source is the graphic held here.
    FGraphic = std::move(copy);
    Changed();
}

// The last argument says whether there is something to store: a graphic that is present, not empty
// and of a known format.
void TPicture::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
        FGraphic && !FGraphic->Empty() && FindFormat(FGraphic->ClassName()));
}

// For a bitmap the stream starts with the byte 7 and the letters TBitmap, then comes the sized
// block.
void TPicture::ReadData(TStream& Stream) {
    uint8_t length = 0;
    if (Stream.Read(&length, 1) != 1) throw EInvalidGraphic("Picture data is truncated");
    std::string class_name(length, '\0');
    if (length && Stream.Read(class_name.data(), length) != length)
        throw EInvalidGraphic("Picture data is truncated");
    const TGraphicFormat* format = FindFormat(class_name);
    if (!format) throw EInvalidGraphic("Unknown picture format " + class_name);
    std::unique_ptr<TGraphic> graphic = format->Create();
    format->ReadData(*graphic, Stream);
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::WriteData(TStream& Stream) const {
    if (!FGraphic) return;
    const TGraphicFormat* format = FindFormat(FGraphic->ClassName());
    if (!format) return;
    // The table's spelling of the name is stored, not the graphic's own, which may differ in case.
    const std::string& name = format->ClassName;
    auto length = static_cast<uint8_t>(name.size());
    Stream.WriteBuffer(&length, 1);
    Stream.WriteBuffer(name.data(), length);
    format->WriteData(*FGraphic, Stream);
}
