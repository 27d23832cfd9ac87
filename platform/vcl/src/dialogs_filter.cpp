// Dialog filters: "Name|patterns|..." strings and file-name patterns matched without regard to case.
#include "dialogs_parts.h"

#include "win/files.h"
#include "win/strings.h"

namespace {

AnsiString Trim(const AnsiString& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == AnsiString::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<AnsiString> Split(const AnsiString& s, char sep) {
    std::vector<AnsiString> parts;
    size_t start = 0;
    for (;;) {
        size_t end = s.find(sep, start);
        parts.push_back(s.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos) return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<TFilterEntry> ParseFilter(const AnsiString& Filter) {
    std::vector<TFilterEntry> entries;
    if (Filter.empty()) return entries;
    std::vector<AnsiString> parts = Split(Filter, '|');
    for (size_t i = 0; i < parts.size(); i += 2) {
        TFilterEntry entry;
        entry.Name = Trim(parts[i]);
        if (i + 1 < parts.size())
            for (const AnsiString& mask : Split(parts[i + 1], ';'))
                if (AnsiString m = Trim(mask); !m.empty()) entry.Masks.push_back(m);
        // A trailing "|" leaves an empty name with no patterns: nothing to offer.
        if (entry.Name.empty() && entry.Masks.empty()) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool MatchesMask(const AnsiString& FileName, const AnsiString& Mask) {
    return vcl_dialogs::MatchesMaskW(AnsiToWide(FileName), AnsiToWide(Mask));
}

bool MatchesMasks(const AnsiString& FileName, const std::vector<AnsiString>& Masks) {
    return vcl_dialogs::MatchesMasksW(AnsiToWide(FileName), Masks);
}

namespace vcl_dialogs {

bool MatchesMaskW(std::u16string_view Name, std::u16string_view Mask) {
    return MvMatchFileMask(Mask, Name);
}

bool MatchesMasksW(std::u16string_view Name, const std::vector<AnsiString>& Masks) {
    if (Masks.empty()) return true;
    for (const AnsiString& mask : Masks)
        if (MatchesMaskW(Name, AnsiToWide(mask))) return true;
    return false;
}

} // namespace vcl_dialogs
