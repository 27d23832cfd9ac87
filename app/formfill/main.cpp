// mvdemoform: writes the demo form's text from its template, filling in the binary data that is made at
// build time: the background picture, the button glyph and the embedded movie.
//
//   mvdemoform TEMPLATE OUT.txt BACKGROUND.jpg GLYPH.bmp MOVIE.swf
//
// The template holds {@BACKGROUND_PICTURE@}, {@BUTTON_GLYPH@} and {@DEMO_MOVIE@} where the form text has
// binary values; each becomes the hex block that the component in question writes as its form data.
#include "mv_flashplayer.h"
#include "vcl/filer.h"
#include "vcl/jpeg.h"
#include "vcl/picture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const char* Name) {
    std::ifstream in(Name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + Name);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes BytesOf(TMemoryStream& S) {
    const auto* p = static_cast<const uint8_t*>(S.Memory());
    return Bytes(p, p + S.GetSize());
}

// Catches the writer of one binary property that a persistent declares.
class TBinaryCatcher : public TFiler {
  public:
    TBinaryCatcher(TStream& Stream, const char* Name) : TFiler(Stream), FName(Name) {}
    void DefineProperty(const AnsiString&, const TReaderProc&, const TWriterProc&, bool) override {}
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                              bool) override {
        if (Name == FName) WriteData(FStream);
    }

  private:
    const char* FName;
};

// The picture's "Data": the graphic's class name and the JPEG file.
Bytes PictureData(const Bytes& Jpeg) {
    TJPEGImage image;
    image.LoadFromBytes(Jpeg.data(), Jpeg.size());
    TPicture picture;
    picture.SetGraphic(&image);
    TMemoryStream out;
    picture.WriteData(out);
    return BytesOf(out);
}

// The glyph's "Data": its size and the bitmap file as made, so the glyph keeps its 24 bits per pixel.
Bytes GlyphData(const Bytes& Bmp) {
    Bytes out;
    const auto size = static_cast<uint32_t>(Bmp.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.insert(out.end(), Bmp.begin(), Bmp.end());
    return out;
}

// The movie item's "FlashStream" block, as a list item named beer.swf writes it.
Bytes MovieData(const Bytes& Swf) {
    TmvFlashList list(nullptr);
    auto* item = static_cast<TmvFlashStream*>(list.GetFlashs()->Add());
    item->SetFlashStore(u"beer.swf");
    item->FData->WriteBuffer(Swf.data(), static_cast<int32_t>(Swf.size()));
    TMemoryStream out;
    TBinaryCatcher catcher(out, "FlashStream");
    item->DefineProperties(catcher);
    return BytesOf(out);
}

// Hex lines as the form text writes binary values, indented for the property's depth.
std::string HexBlock(const Bytes& Data, const std::string& Indent) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < Data.size(); ++i) {
        if (i % 32 == 0) out += "\n" + Indent;
        out += digits[Data[i] >> 4];
        out += digits[Data[i] & 15];
    }
    return out;
}

void Fill(std::string& Text, const std::string& Placeholder, const Bytes& Data) {
    const size_t at = Text.find(Placeholder);
    if (at == std::string::npos) throw std::runtime_error("template lacks " + Placeholder);
    const size_t lineStart = Text.rfind('\n', at) + 1;
    const size_t indent = Text.find_first_not_of(' ', lineStart) - lineStart;
    Text.replace(at, Placeholder.size(), HexBlock(Data, std::string(indent + 2, ' ')));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: mvdemoform TEMPLATE OUT.txt BACKGROUND.jpg GLYPH.bmp MOVIE.swf\n");
        return 2;
    }
    try {
        const Bytes templateBytes = ReadFile(argv[1]);
        std::string text(templateBytes.begin(), templateBytes.end());
        Fill(text, "@BACKGROUND_PICTURE@", PictureData(ReadFile(argv[3])));
        Fill(text, "@BUTTON_GLYPH@", GlyphData(ReadFile(argv[4])));
        Fill(text, "@DEMO_MOVIE@", MovieData(ReadFile(argv[5])));
        std::ofstream out(argv[2], std::ios::binary);
        out << text;
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mvdemoform: %s\n", e.what());
        return 1;
    }
    return 0;
}
