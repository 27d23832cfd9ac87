/*
 * Supplies the text helpers used across the library: conversions between the system code page,
 * UTF-16 and UTF-8, identifier checks and simple message formatting. AnsiToUtf8 goes through
 * UTF-16 in two steps, since the code page and UTF-8 have no direct conversion here.
 */
#include "vcl/sysutils.h"

#include "win/strings.h"

#include <algorithm>
#include <cctype>

WideString AnsiToWide(std::string_view s) {
    return MvAnsiToWide(s);
}

AnsiString WideToAnsi(std::u16string_view s) {
    return MvWideToAnsi(s);
}

std::string AnsiToUtf8(std::string_view s) {
    return WideToUtf8(AnsiToWide(s));
}

std::string WideToUtf8(std::u16string_view s) {
    // The conversion call rejects a length of zero, so empty text is answered without it.
    if (s.empty()) return {};
    int n =
        WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    // The first call only measures. Its result sizes the string, with a failure treated as length
    // zero, and the second call fills it. Lengths are passed explicitly, so no terminator ends up
    // in the result.
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

WideString Utf8ToWide(std::string_view s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    WideString out(static_cast<size_t>(std::max(n, 0)), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    return MvAnsiSameText(a, b);
}

bool IsValidIdent(std::string_view s) {
    if (s.empty()) return false;
    // The character functions are undefined for negative values, which a plain char above 127 may
    // be.
    auto c0 = static_cast<unsigned char>(s[0]);
    if (!(std::isalpha(c0) || c0 == '_')) return false;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || u == '_')) return false;
    }
    return true;
}

// Replaces %s and %d alike with the next argument; other percent signs are copied as they stand. A
// placeholder without an argument vanishes: "%d of %s" with just "3" gives "3 of ". Surplus
// arguments are ignored.
std::string FmtMessage(std::string_view fmt, std::initializer_list<std::string_view> args) {
    std::string out;
    auto it = args.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size() && (fmt[i + 1] == 's' || fmt[i + 1] == 'd')) {
            if (it != args.end()) out.append(*it++);
            ++i;
        } else {
            out.push_back(fmt[i]);
        }
    }
    return out;
}

std::string IntToStr(int64_t v) {
    return std::to_string(v);
}
