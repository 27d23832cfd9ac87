// Code page tables and the system ANSI code page, shared by the conversion and case-mapping calls.
#pragma once

#include "win/types.h"

#include <array>

namespace mv::win {

// A single-byte code page: bytes below 0x80 are ASCII; the upper half comes from a table.
struct SingleByteCodePage {
    UINT id;
    const std::array<char16_t, 128>* upper_half;
    char default_char;

    char16_t to_wide(unsigned char byte) const { return byte < 0x80 ? byte : (*upper_half)[byte - 0x80]; }
    // The byte for a UTF-16 unit, or -1 when the code page has none.
    int to_byte(char16_t ch) const;
};

// The concrete code page an argument names (CP_ACP and friends resolve to the system one); 0 if unsupported.
UINT resolve_code_page(UINT code_page);
// The table of a supported single-byte code page; nullptr for UTF-8 and unsupported ones.
const SingleByteCodePage* single_byte_code_page(UINT code_page);

} // namespace mv::win
