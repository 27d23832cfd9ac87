// Host folders for the open dialog: listing a folder and resolving what the user typed.
#include "dialogs_parts.h"

#include "win/paths.h"
#include "win/strings.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vcl_dialogs {

namespace {

bool NameLess(const TFileListEntry& a, const TFileListEntry& b) {
    std::u16string ua = MvUpperCase(MvUtf8ToWide(a.HostName)), ub = MvUpperCase(MvUtf8ToWide(b.HostName));
    return ua != ub ? ua < ub : a.HostName < b.HostName;
}

bool HasDriveLetter(std::u16string_view s) {
    return s.size() >= 2 && s[1] == u':' &&
           ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z'));
}

} // namespace

AnsiString HostToAnsi(const std::string& HostText) {
    return WideToAnsi(MvUtf8ToWide(HostText));
}

std::string AnsiToHost(const AnsiString& Text) {
    return MvWideToUtf8(AnsiToWide(Text));
}

bool IsFolder(const std::string& HostPath) {
    std::error_code ec;
    return !HostPath.empty() && fs::is_directory(HostPath, ec);
}

bool IsExistingFile(const std::string& HostPath) {
    std::error_code ec;
    return !HostPath.empty() && fs::exists(HostPath, ec) && !fs::is_directory(HostPath, ec);
}

std::string WorkingFolder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec || cwd.empty() ? std::string("/") : cwd.string();
}

std::vector<TFileListEntry> ListFolder(const std::string& HostFolder, const std::vector<AnsiString>& Masks,
                                       bool ShowHidden) {
    std::vector<TFileListEntry> folders, files;
    std::error_code ec;
    fs::directory_iterator it(HostFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || (!ShowHidden && name[0] == '.')) continue;
        std::error_code kindError;
        bool folder = it->is_directory(kindError); // follows links, so a link to a folder is a folder
        std::u16string wide = MvUtf8ToWide(name);
        if (!folder && !MatchesMasksW(wide, Masks)) continue;
        (folder ? folders : files).push_back(TFileListEntry{WideToAnsi(wide), name, folder});
    }
    std::sort(folders.begin(), folders.end(), NameLess);
    std::sort(files.begin(), files.end(), NameLess);
    std::vector<TFileListEntry> entries;
    if (fs::path(HostFolder) != fs::path(HostFolder).root_path())
        entries.push_back(TFileListEntry{"..", "..", true});
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

std::string ResolveTypedPath(const std::string& Folder, const AnsiString& Typed) {
    std::u16string text = AnsiToWide(Typed);
    std::replace(text.begin(), text.end(), u'\\', u'/');
    std::u16string full;
    if (HasDriveLetter(text) || (!text.empty() && text[0] == u'/'))
        full = text;
    else
        full = MvUtf8ToWide(Folder) + u"/" + text;
    // MvToHostPath maps a drive letter and settles the case of names that do not exist as written.
    fs::path resolved = fs::path(MvToHostPath(full)).lexically_normal();
    std::string out = resolved.string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

} // namespace vcl_dialogs
