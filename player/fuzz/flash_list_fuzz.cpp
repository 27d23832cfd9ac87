// Embedded movies from outside: the input is read as binary form data of a TmvFlashList, and again as a
// lone "FlashStream" block. Every failure must be one of the library's exceptions; nothing may crash,
// leak, or leave an entry in the registry once the items are gone.
#include "mv_flashplayer.h"

#include "vcl/filer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Catches the reader an item declares for its "FlashStream" block.
class BlockFiler : public TFiler {
  public:
    BlockFiler() : TFiler(FDummy) {}
    void DefineProperty(const AnsiString&, const TReaderProc&, const TWriterProc&, bool) override {}
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&,
                              bool) override {
        if (Name == "FlashStream") Read = ReadData;
    }
    TStreamProc Read;

  private:
    TMemoryStream FDummy;
};

void ReadAsFormData(TMemoryStream& In) {
    TmvFlashList list(nullptr);
    try {
        In.ReadComponent(&list);
    } catch (const Exception&) {
    }
}

void ReadAsBlock(TMemoryStream& In) {
    TmvFlashList list(nullptr);
    auto* item = static_cast<TmvFlashStream*>(list.GetFlashs()->Add());
    BlockFiler filer;
    item->DefineProperties(filer);
    try {
        filer.Read(In);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool started = [] {
        MvStartUnits({&mv_flashplayer});
        return true;
    }();
    (void)started;
    for (auto read : {ReadAsFormData, ReadAsBlock}) {
        TMemoryStream in;
        in.WriteBuffer(Data, static_cast<int32_t>(Size));
        in.SetPosition(0);
        read(in);
        if (FlashStreamRegistry) std::abort();
    }
    return 0;
}
