#include "win/oleauto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
DWORD stored_byte_count(BSTR s) {
    DWORD n;
    std::memcpy(&n, reinterpret_cast<BYTE*>(s) - 4, 4);
    return n;
}
} // namespace

TEST(Bstr, LengthPrefixTerminatorAndEmbeddedNuls) {
    const char16_t text[] = u"ab\0cd";
    BSTR s = SysAllocStringLen(text, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(SysStringByteLen(s), 10u);
    EXPECT_EQ(stored_byte_count(s), 10u);
    EXPECT_EQ(std::u16string(s, 5), std::u16string(text, 5));
    EXPECT_EQ(s[5], 0);
    SysFreeString(s);

    BSTR plain = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(plain), 5u);
    SysFreeString(plain);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Bstr, UninitialisedAndByteLengthForms) {
    BSTR room = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(SysStringLen(room), 3u);
    EXPECT_EQ(room[3], 0);
    SysFreeString(room);

    // An odd byte count is kept exactly and still ends in a NUL character.
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    EXPECT_EQ(SysStringLen(bytes), 1u);
    EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
    EXPECT_EQ(reinterpret_cast<char*>(bytes)[3], 0);
    EXPECT_EQ(reinterpret_cast<char*>(bytes)[4], 0);
    SysFreeString(bytes);
}

TEST(Bstr, ReallocationMayReadFromTheOldString) {
    BSTR s = SysAllocString(u"one two");
    ASSERT_TRUE(SysReAllocString(&s, s + 4));
    EXPECT_EQ(std::u16string(s), u"two");
    ASSERT_TRUE(SysReAllocStringLen(&s, s, 2));
    EXPECT_EQ(SysStringLen(s), 2u);
    EXPECT_EQ(std::u16string(s), u"tw");
    SysFreeString(s);
}
