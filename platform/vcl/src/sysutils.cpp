#include "vcl/sysutils.h"

#include <cctype>

namespace {
// Windows-1252 code points of 0x80..0x9F; the rest of the page equals Latin-1. Used until the OS
// stand-in's code-page conversion is available to this library.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t AnsiCharToWide(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
}
} // namespace

WideString AnsiToWide(std::string_view s) {
    WideString out;
    out.reserve(s.size());
    for (char c : s) out.push_back(AnsiCharToWide(static_cast<unsigned char>(c)));
    return out;
}

AnsiString WideToAnsi(std::u16string_view s) {
    AnsiString out;
    out.reserve(s.size());
    for (char16_t w : s) {
        char mapped = '?';
        if (w < 0x80 || (w >= 0xA0 && w < 0x100)) {
            mapped = static_cast<char>(w);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] == w) mapped = static_cast<char>(0x80 + i);
        }
        out.push_back(mapped);
    }
    return out;
}

std::string AnsiToUtf8(std::string_view s) {
    std::string out;
    for (char16_t w : AnsiToWide(s)) {
        if (w < 0x80) {
            out.push_back(static_cast<char>(w));
        } else if (w < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (w >> 6)));
            out.push_back(static_cast<char>(0x80 | (w & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (w >> 12)));
            out.push_back(static_cast<char>(0x80 | ((w >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (w & 0x3F)));
        }
    }
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca == cb) continue;
        // ASCII letters fold; so do the code page's Latin letters (same offset of 0x20).
        auto fold = [](unsigned char c) -> unsigned char {
            if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
            if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 0x20);
            return c;
        };
        if (fold(ca) != fold(cb)) return false;
    }
    return true;
}

bool IsValidIdent(std::string_view s) {
    if (s.empty()) return false;
    auto c0 = static_cast<unsigned char>(s[0]);
    if (!(std::isalpha(c0) || c0 == '_')) return false;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || u == '_')) return false;
    }
    return true;
}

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

std::string IntToStr(int64_t v) { return std::to_string(v); }
