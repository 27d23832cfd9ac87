#include "win/com.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The class ID of an in-process control, in its registry spelling.
constexpr GUID kSample = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const std::u16string kSampleText = u"{D27CDB6E-AE6D-11CF-96B8-444553540000}";
} // namespace

TEST(Guid, FormatsUpperCaseWithBracesAndRoundTrips) {
    WCHAR buffer[39];
    ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), kSampleText);
    // One character short of the NUL: nothing is written.
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);

    CLSID parsed;
    ASSERT_EQ(CLSIDFromString(kSampleText.c_str(), &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);
    // Lower-case digits parse as well.
    ASSERT_EQ(IIDFromString(u"{00000000-0000-0000-c000-000000000046}", &parsed), S_OK);
    EXPECT_EQ(parsed, IID_IUnknown);

    LPOLESTR allocated = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &allocated), S_OK);
    EXPECT_EQ(std::u16string(allocated), kSampleText);
    CoTaskMemFree(allocated);
}

TEST(Guid, RejectsMalformedText) {
    const char16_t* bad[] = {
        u"D27CDB6E-AE6D-11CF-96B8-444553540000",    // no braces
        u"{D27CDB6E-AE6D-11CF-96B8-444553540000",   // no closing brace
        u"{D27CDB6E-AE6D-11CF-96B8-444553540000}x", // trailing text
        u"{D27CDB6E-AE6D-11CF-96B8-44455354000}",   // one digit short
        u"{D27CDB6E-AE6D-11CF-96B8-44455354000G}",  // not hexadecimal
        u"{D27CDB6E+AE6D-11CF-96B8-444553540000}",  // wrong separator
        u"{ 27CDB6E-AE6D-11CF-96B8-444553540000}",  // blank for a digit
        u"",
        u"{",
    };
    for (const char16_t* text : bad) {
        CLSID parsed = kSample;
        EXPECT_EQ(CLSIDFromString(text, &parsed), CO_E_CLASSSTRING) << std::string(text, text + 1);
        EXPECT_EQ(parsed, GUID_NULL);
        EXPECT_EQ(IIDFromString(text, &parsed), CO_E_CLASSSTRING);
    }
    CLSID parsed = kSample;
    EXPECT_EQ(CLSIDFromString(nullptr, &parsed), S_OK);
    EXPECT_EQ(parsed, GUID_NULL);
}

TEST(Guid, CreatedGuidsDifferAndCarryTheRandomVersion) {
    GUID a, b;
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
}
