// The URL string routines by which the driver classifies the control's requests: plain substring search
// and replacement, and the file name and file existence of a URL with its few escapes decoded.
#include "mv_driver_activex.h"

#include "win/files.h"

size_t WideStrPos(const WideString& Text, const WideString& Sub) {
    if (Text.empty() || Sub.empty() || Sub.size() > Text.size()) return WideString::npos;
    return Text.find(Sub);
}

// Left to right; the search goes on after the inserted text, which is never scanned again.
WideString WideReplaceAll(const WideString& S, const WideString& Old, const WideString& New) {
    if (Old == New || Old.empty()) return S;
    WideString result;
    size_t from = 0;
    for (size_t at; (at = S.find(Old, from)) != WideString::npos; from = at + Old.size())
        result.append(S, from, at - from).append(New);
    return result.append(S, from, WideString::npos);
}

namespace {

WideString LowerAscii(WideString S) {
    for (char16_t& c : S)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return S;
}

// Lower case first, so upper-case hex digits of the escapes match too. No other escape is decoded.
WideString Decoded(const WideString& S) {
    static const std::pair<const char16_t*, const char16_t*> escapes[] = {
        {u"%3f", u"?"}, {u"%3d", u"="}, {u"%26", u"&"}, {u"%20", u" "}, {u"%2d", u"-"}, {u"%2f", u"/"},
    };
    WideString s = LowerAscii(S);
    for (const auto& [escape, character] : escapes)
        s = WideReplaceAll(s, escape, character);
    return s;
}

WideString CutAtQuery(const WideString& S) {
    return S.substr(0, S.find_first_of(u"&?"));
}

bool IsDriveStart(const WideString& S) {
    return S.size() >= 2 && ((S[0] >= u'a' && S[0] <= u'z') || (S[0] >= u'A' && S[0] <= u'Z')) &&
           (S[1] == u':' || S[1] == u'|');
}

} // namespace

WideString UrlFileName(const WideString& S) {
    WideString s = CutAtQuery(Decoded(S));
    size_t slash = s.find_last_of(u"/:|\\");
    return slash == WideString::npos ? s : s.substr(slash + 1);
}

bool UrlFileExists(const WideString& S) {
    WideString s = Decoded(S);
    if (s.compare(0, 7, u"file://") == 0) s.erase(0, 7);
    // "/c:/dir" names a drive path; a host path without a drive keeps its leading slash.
    if (!s.empty() && s[0] == u'/' && IsDriveStart(s.substr(1))) s.erase(0, 1);
    for (char16_t& c : s) {
        if (c == u'/') c = u'\\';
        if (c == u'|') c = u':';
    }
    s = CutAtQuery(s);
    if (s.empty()) return false;
    DWORD attributes = GetFileAttributesW(s.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// This platform's downloader takes URLs only, where the platform's own also takes a local path: a path
// (a drive path or an absolute host path) goes over as a file URL, anything else as it is.
WideString DownloadLocation(const WideString& Location) {
    const bool drivePath =
        IsDriveStart(Location) && Location.size() >= 3 && (Location[2] == u'/' || Location[2] == u'\\');
    const bool hostPath = Location.size() >= 2 && Location[0] == u'/' && Location[1] != u'/';
    if (!drivePath && !hostPath) return Location;
    return (drivePath ? u"file:///" : u"file://") + WideReplaceAll(Location, u"%", u"%25");
}
