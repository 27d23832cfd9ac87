// Code page conversions on arbitrary bytes: sizes agree between the measuring and the converting call,
// and single-byte code pages round-trip every byte.
#include "win/strings.h"

#include <cstdlib>
#include <string>

namespace {

void check_code_page(UINT cp, const char* bytes, int size) {
    int wide_size = MultiByteToWideChar(cp, 0, bytes, size, nullptr, 0);
    if (wide_size <= 0) std::abort();
    std::u16string wide(static_cast<size_t>(wide_size), u'\0');
    if (MultiByteToWideChar(cp, 0, bytes, size, wide.data(), wide_size) != wide_size) std::abort();
    int back_size = WideCharToMultiByte(cp, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    if (back_size <= 0) std::abort();
    std::string back(static_cast<size_t>(back_size), '\0');
    if (WideCharToMultiByte(cp, 0, wide.data(), wide_size, back.data(), back_size, nullptr, nullptr) !=
        back_size)
        std::abort();
    if (cp != CP_UTF8 && back != std::string(bytes, static_cast<size_t>(size))) std::abort();
    // UTF-8 output is well-formed, so a second trip changes nothing.
    if (cp == CP_UTF8 && MvWideToUtf8(MvUtf8ToWide(back)) != back) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 16) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    for (UINT cp : {1252u, 1251u, 28591u, CP_UTF8})
        check_code_page(cp, bytes, static_cast<int>(size));
    std::string text(bytes, size);
    MvAnsiSameText(text, text.substr(size / 2));
    return 0;
}
