// Writes the seeds of flash_list_fuzz into the folder given: the form data of a list holding one movie
// item and one empty item, and a lone block of each form the reader knows.
#include "mv_flashplayer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Save(const std::string& Path, const void* Data, size_t Size) {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(Data, 1, Size, f) == Size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    MvStartUnits({&mv_flashplayer});
    bool ok = true;
    {
        TmvFlashList list(nullptr);
        list.SetName("mvFlashList1");
        auto* movie = static_cast<TmvFlashStream*>(list.GetFlashs()->Add());
        movie->SetFlashStore(u"beer.swf");
        const char swf[] = "FWS\x09\x20\x00\x00\x00 a tiny stand-in movie";
        movie->FData->WriteBuffer(swf, sizeof swf - 1);
        list.GetFlashs()->Add();
        TMemoryStream form;
        form.WriteComponent(&list);
        ok &= Save(dir + "/list.bin", form.Memory(), static_cast<size_t>(form.GetSize()));
    }
    const std::vector<uint8_t> wide = {4, 2, 0, 0, 0, 'a', 0, 'b', 0, 3, 0, 0, 0, 'F', 'W', 'S'};
    const std::vector<uint8_t> ansi = {2, 2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 'F', 'W', 'S'};
    ok &= Save(dir + "/wide_block.bin", wide.data(), wide.size());
    ok &= Save(dir + "/ansi_block.bin", ansi.data(), ansi.size());
    MvStopUnits();
    return ok ? 0 : 1;
}
