// Drive roots and the translation between platform paths and host paths.
#include "win/paths.h"

#include "win/strings.h"

#include <array>
#include <cstdlib>
#include <dirent.h>
#include <limits.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

std::mutex g_mutex;
std::array<std::optional<std::string>, 26> g_override_roots;

int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

std::string trim_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string default_drives_folder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return trim_trailing_slashes(home) + "/.mirvane/drives";
    return "/tmp/mirvane-drives";
}

std::string default_root(int index) {
    if (index == 2) {
        const char* env = std::getenv("MV_DRIVE_ROOT");
        if (env && *env) return trim_trailing_slashes(env);
    }
    return default_drives_folder() + "/" + static_cast<char>('a' + index);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

char ascii_fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool same_ascii_case_insensitive(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_fold(a[i]) != ascii_fold(b[i])) return false;
    return true;
}

// The entry of `folder` whose name equals `name` without regard to case, if any. Ties go to the smallest
// name so the answer does not depend on directory order.
std::optional<std::string> find_entry_ignoring_case(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (same_ascii_case_insensitive(candidate, name) && (!found || candidate < *found))
            found = std::string(candidate);
    }
    ::closedir(dir);
    return found;
}

// Walks the path component by component, replacing each missing one by its case-insensitive match.
std::string resolve_case(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t pos = path[0] == '/' ? 1 : 0;
    bool matching = true;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(pos, end - pos);
        if (!component.empty()) {
            if (!resolved.empty() && resolved.back() != '/') resolved += '/';
            if (matching && component != "." && component != ".." && !exists(resolved + component)) {
                std::string folder = resolved.empty() ? "" : resolved.substr(0, resolved.size() - 1);
                if (resolved == "/") folder = "/";
                if (auto match = find_entry_ignoring_case(folder, component))
                    component = *match;
                else
                    matching = false; // nothing below a missing folder can exist either
            }
            resolved += component;
        }
        pos = end + 1;
    }
    if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
}

} // namespace

void MvSetDriveRoot(char letter, std::string hostPath) {
    int index = drive_index(letter);
    if (index < 0) return;
    std::lock_guard lock(g_mutex);
    if (hostPath.empty())
        g_override_roots[index].reset();
    else
        g_override_roots[index] = trim_trailing_slashes(std::move(hostPath));
}

std::string MvGetDriveRoot(char letter) {
    int index = drive_index(letter);
    if (index < 0) return {};
    std::lock_guard lock(g_mutex);
    return g_override_roots[index] ? *g_override_roots[index] : default_root(index);
}

std::string MvToHostPath(std::u16string_view path) {
    std::string text = MvWideToUtf8(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    // The platform's long-path prefix changes nothing here.
    if (text.rfind("//?/", 0) == 0) text.erase(0, 4);

    std::string host;
    if (text.size() >= 2 && drive_index(text[0]) >= 0 && text[1] == ':') {
        host = MvGetDriveRoot(text[0]);
        std::string rest = text.substr(2);
        if (!rest.empty() && rest[0] != '/') host += '/';
        host += rest;
    } else {
        host = std::move(text);
    }
    // Collapse repeated separators; they mean nothing on either side.
    std::string collapsed;
    collapsed.reserve(host.size());
    for (char c : host)
        if (!(c == '/' && !collapsed.empty() && collapsed.back() == '/')) collapsed += c;
    return resolve_case(collapsed);
}

std::u16string MvFromHostPath(std::string_view hostPath) {
    if (!hostPath.empty() && hostPath[0] == '/') {
        std::string path = trim_trailing_slashes(std::string(hostPath));
        int best = -1;
        size_t best_length = 0;
        std::string best_root;
        for (int i = 0; i < 26; ++i) {
            std::string roots[2] = {MvGetDriveRoot(static_cast<char>('a' + i)), {}};
            char real[PATH_MAX];
            if (::realpath(roots[0].c_str(), real)) roots[1] = real;
            for (const auto& root : roots) {
                if (root.empty() || root == "/") continue;
                bool inside =
                    path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                                     path[root.size()] == '/');
                if (inside && root.size() > best_length)
                    best = i, best_length = root.size(), best_root = root;
            }
        }
        if (best >= 0) {
            std::string rest = path.substr(best_root.size());
            if (rest.empty()) rest = "/";
            for (char& c : rest)
                if (c == '/') c = '\\';
            std::u16string out;
            out += static_cast<char16_t>('A' + best);
            out += u':';
            return out + MvUtf8ToWide(rest);
        }
    }
    return MvUtf8ToWide(hostPath);
}
