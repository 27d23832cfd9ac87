// Characters from the bytes of WM_CHAR messages in the system code page: single-byte code pages give
// one character a byte; in UTF-8 a character's bytes are collected, and bytes that can never make one
// are dropped without holding up what follows.
#include "mv/face/character_bytes.h"

#include "win/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::face {
namespace {

TEST(CharacterBytes, CollectsEachCharacterFromItsBytesInTheSystemCodePage) {
    struct Case {
        UINT code_page;
        std::vector<std::uint8_t> bytes;
        std::vector<std::u32string> characters; // what each byte completes
    };
    const Case cases[] = {
        {1252, {0x41, 0xE9, 0x80}, {U"A", U"\u00E9", U"\u20AC"}},
        {1251, {0xC0}, {U"\u0410"}},
        {CP_UTF8, {0xC3, 0xA9, 0x41}, {U"", U"\u00E9", U"A"}},
        {CP_UTF8, {0xE2, 0x82, 0xAC}, {U"", U"", U"\u20AC"}},
        {CP_UTF8, {0xF0, 0x9F, 0x98, 0x80}, {U"", U"", U"", U"\U0001F600"}},
        // A lone continuation byte and a byte no UTF-8 has: dropped once four bytes make nothing.
        {CP_UTF8, {0xA9, 0xFF, 0xFF, 0xFF, 0x42}, {U"", U"", U"", U"", U"B"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MvSetACP(c.code_page)) << c.code_page;
        CharacterBytes reader;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(reader.add(c.bytes[i]), c.characters[i])
                << "code page " << c.code_page << ", byte " << i;
    }
    MvSetACP(0);
}

} // namespace
} // namespace mv::face
