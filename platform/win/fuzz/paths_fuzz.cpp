// Path translation and normalisation on arbitrary UTF-16 text: no crash, and host paths below a drive
// root survive the trip to platform form and back.
#include "win/files.h"
#include "win/strings.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A drive root that does not exist keeps the case-insensitive look-up from walking real folders.
    static bool once = [] {
        MvSetDriveRoot('C', "/nonexistent-mirvane-fuzz/c");
        return true;
    }();
    (void)once;
    std::u16string path(size / 2, u'\0');
    for (size_t i = 0; i < path.size(); ++i)
        path[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (path.find(u'\0') != std::u16string::npos) path.resize(path.find(u'\0'));

    std::string host = MvToHostPath(path);
    MvFromHostPath(host);
    MvFromHostPath(std::string(reinterpret_cast<const char*>(data), size));
    if (!path.empty()) {
        WCHAR buffer[512];
        LPWSTR part = nullptr;
        DWORD n = GetFullPathNameW(path.c_str(), 512, buffer, &part);
        if (n < 512 && n > 0 && std::char_traits<char16_t>::length(buffer) != n) std::abort();
    }
    // Below the drive root, translation and its reverse agree.
    const std::string root = "/nonexistent-mirvane-fuzz/c/";
    if (host.compare(0, root.size(), root) == 0) {
        std::u16string platform = MvFromHostPath(host);
        if (platform.compare(0, 3, u"C:\\") != 0) std::abort();
        auto trimmed = [](std::string path) {
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            return path;
        };
        if (trimmed(MvToHostPath(platform)) != trimmed(host)) std::abort();
    }
    return 0;
}
