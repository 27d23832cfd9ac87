// mvdemoart background OUT.jpg | glyph OUT.bmp: writes the demo window's background picture or the
// "Open..." button's glyph.
#include "background.h"
#include "bmp_file.h"
#include "glyph.h"
#include "jpeg_file.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string_view>

namespace {

// A failed open, write or close leaves the stream in a failed state, so one test at the end covers
// all three. Closing comes first because buffered bytes may only reach the disk then.
bool write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    using namespace mv::demoart;
    // A wrong argument count ends in the same usage exit as an unknown word.
    const std::string_view what = argc == 3 ? argv[1] : "";
    if (what != "background" && what != "glyph") {
        std::fprintf(stderr, "usage: mvdemoart background OUT.jpg\n       mvdemoart glyph OUT.bmp\n");
        return 2;
    }
    try {
        // The picture is drawn and encoded before the output is opened, so an exception here
        // leaves an existing file untouched. The temporary surface lives until the encoder has
        // returned.
        const std::vector<std::uint8_t> bytes =
            what == "background" ? encode_jpeg(draw_background().get(), background_jpeg_quality)
                                 : encode_bmp24(draw_open_folder_glyph().get());
        if (!write_file(argv[2], bytes)) {
            std::fprintf(stderr, "mvdemoart: %s: cannot write file\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mvdemoart: %s\n", error.what());
        return 1;
    }
    return 0;
}
