// mvflvwrapper OUT_DIR: writes the FLV wrapper movie (flvplayback.swf) and its four skins
// (ArcticOverAll.swf, ClearOverAll.swf, MojaveOverAll.swf, SteelOverAll.swf) into OUT_DIR.
#include "skin_movie.h"
#include "wrapper_movie.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Stream errors stick, so the one check after close covers a failed open, a failed write and a
// failed final flush. The directory must already exist, as opening a file does not create it.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "mvflvwrapper: %s: cannot write file\n", path.string().c_str());
    return static_cast<bool>(out);
}

// "CLEAROVERALL" as the file name "ClearOverAll.swf".
std::string skin_file_name(const std::string& resource) {
    // The 7 cut off is the length of OVERALL, so a resource name must end with that word:
    // ARCTICOVERALL has 13 letters, keeps 6, and comes out as ArcticOverAll.swf.
    std::string name = resource.substr(0, resource.size() - 7);
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name + "OverAll.swf";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvflvwrapper OUT_DIR\n");
        // Exit status 2 marks wrong usage, 1 a failed write.
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    if (!write_file(dir / "flvplayback.swf", mv::flvwrapper::build_wrapper_movie())) return 1;
    for (const mv::flvwrapper::SkinLook& look : mv::flvwrapper::skin_looks())
        if (!write_file(dir / skin_file_name(look.name), mv::flvwrapper::build_skin_movie(look))) return 1;
    return 0;
}
