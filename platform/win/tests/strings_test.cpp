#include "win/kernel.h"
#include "win/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Pins the system code page for one test and restores the default afterwards.
class CodePage : public ::testing::Test {
  protected:
    void use(UINT cp) { ASSERT_TRUE(MvSetACP(cp)); }
    void TearDown() override { MvSetACP(0); }
};

std::string to_bytes(UINT cp, std::u16string_view text, BOOL* used = nullptr, const char* def = nullptr) {
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, def, used);
    std::string out(static_cast<size_t>(n), '\0');
    EXPECT_EQ(
        WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, def, used), n);
    return out;
}

std::u16string to_wide(UINT cp, std::string_view bytes) {
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    return out;
}

} // namespace

TEST_F(CodePage, DefaultIs1252AndTheHookPinsIt) {
    EXPECT_EQ(GetACP(), 1252u);
    use(1251);
    EXPECT_EQ(GetACP(), 1251u);
    EXPECT_FALSE(MvSetACP(437)); // not supported: unchanged
    EXPECT_EQ(GetACP(), 1251u);
    EXPECT_TRUE(IsValidCodePage(65001));
    EXPECT_FALSE(IsValidCodePage(CP_ACP));
    // MV_CODEPAGE chooses it when nothing is pinned; an unsupported value keeps the default.
    ::setenv("MV_CODEPAGE", "1251", 1);
    MvSetACP(0);
    EXPECT_EQ(GetACP(), 1251u);
    ::setenv("MV_CODEPAGE", "437", 1);
    MvSetACP(0);
    EXPECT_EQ(GetACP(), 1252u);
    ::unsetenv("MV_CODEPAGE");
}

TEST_F(CodePage, Windows1252UpperHalfRoundTripsEveryByte) {
    struct Case {
        unsigned char byte;
        char16_t wide;
    } cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
                 {0x90, 0x0090}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (auto c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(to_wide(1252, byte), std::u16string(1, c.wide)) << int(c.byte);
        EXPECT_EQ(to_bytes(1252, std::u16string(1, c.wide)), byte) << int(c.byte);
    }
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(to_bytes(CP_ACP, to_wide(CP_ACP, all)), all);
}

TEST_F(CodePage, Windows1251MapsCyrillic) {
    EXPECT_EQ(to_wide(1251, "\xC0\xFF\xA8\xB8\x88"), u"\u0410\u044F\u0401\u0451\u20AC");
    EXPECT_EQ(to_bytes(1251, u"\u041F\u0440\u0438"), "\xCF\xF0\xE8");
    use(1251);
    EXPECT_EQ(MvWideToAnsi(u"\u0416"), "\xC6");
    EXPECT_EQ(MvAnsiToWide("\xC6"), u"\u0416");
}

TEST_F(CodePage, UnmappableCharactersBecomeTheDefaultChar) {
    BOOL used = FALSE;
    EXPECT_EQ(to_bytes(1252, u"a\u0416b", &used), "a?b");
    EXPECT_TRUE(used);
    EXPECT_EQ(to_bytes(1252, u"plain", &used), "plain");
    EXPECT_FALSE(used);
    EXPECT_EQ(to_bytes(1251, u"\u00E9", &used, "*"), "*"); // é has no byte in 1251
    EXPECT_TRUE(used);
    EXPECT_EQ(to_bytes(28591, u"\u00FF\u0100"), "\xFF?");
    // A surrogate pair is one character: one default byte; a lone surrogate is one too.
    EXPECT_EQ(to_bytes(1252, u"\U0001F600|\xD800"), "?|?");
    // The flag is accepted; no best-fit mapping happens either way.
    char out[4];
    EXPECT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, u"\u0100", 1, out, 4, nullptr, nullptr), 1);
    EXPECT_EQ(out[0], '?');
}

TEST_F(CodePage, LengthAndBufferSizingRules) {
    // -1: the terminator is converted and counted.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
    char narrow[4] = {1, 1, 1, 1};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, narrow, 4, nullptr, nullptr), 4);
    EXPECT_STREQ(narrow, "abc");
    WCHAR wide[3];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 3, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    struct Bad {
        UINT cp;
        DWORD flags;
        int cch;
        DWORD error;
    } bad[] = {{1252, 0, 0, ERROR_INVALID_PARAMETER},
               {1252, 0, -2, ERROR_INVALID_PARAMETER},
               {437, 0, 3, ERROR_INVALID_PARAMETER},
               {1252, 0x8000, 3, ERROR_INVALID_FLAGS},
               {CP_UTF8, WC_NO_BEST_FIT_CHARS, 3, ERROR_INVALID_FLAGS}};
    for (auto b : bad) {
        SetLastError(0);
        EXPECT_EQ(WideCharToMultiByte(b.cp, b.flags, u"abc", b.cch, nullptr, 0, nullptr, nullptr), 0);
        EXPECT_EQ(GetLastError(), b.error) << b.cp << " " << b.flags << " " << b.cch;
    }
    // UTF-8 takes no default character.
    BOOL used;
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CodePage, Utf8SurrogatesAndBrokenSequences) {
    EXPECT_EQ(to_bytes(CP_UTF8, u"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(to_wide(CP_UTF8, "\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(to_bytes(CP_UTF8, u"a\xDC00"
                                u"b"),
              "a\xEF\xBF\xBD"
              "b");
    // Overlong, encoded surrogate, truncated sequence: one U+FFFD per broken piece.
    EXPECT_EQ(to_wide(CP_UTF8, "\xC0\xAF|\xED\xA0\x80|\xE2\x82"), u"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, nullptr, 0, nullptr, nullptr),
              0);
    EXPECT_EQ(MvWideToUtf8(MvUtf8ToWide("caf\xC3\xA9")), "caf\xC3\xA9");
}

TEST_F(CodePage, AnsiSameTextFoldsInTheSystemCodePage) {
    EXPECT_TRUE(MvAnsiSameText("Beer.SWF", "beer.swf"));
    EXPECT_TRUE(MvAnsiSameText("\xE9t\xE9", "\xC9T\xC9")); // été / ÉTÉ in 1252
    EXPECT_TRUE(MvAnsiSameText("\x9A\xFF", "\x8A\x9F"));   // šÿ / ŠŸ
    EXPECT_FALSE(MvAnsiSameText("abc", "abd"));
    EXPECT_FALSE(MvAnsiSameText("abc", "ab"));
    EXPECT_FALSE(MvAnsiSameText("\xE0\xEF", "\xC0\xCE")); // different letters, not case
    use(1251);
    EXPECT_TRUE(MvAnsiSameText("\xEF\xF0\xE8\xE2\xE5\xF2", "\xCF\xD0\xC8\xC2\xC5\xD2")); // привет / ПРИВЕТ
    EXPECT_TRUE(MvAnsiSameText("\xB8", "\xA8"));                                         // ё / Ё
    use(CP_UTF8);
    EXPECT_TRUE(MvAnsiSameText("\xD0\xB6", "\xD0\x96")); // ж / Ж
}

TEST_F(CodePage, CaseMappingAndComparison) {
    char text[] = "abc\xE9\xFF\xB5";
    CharUpperBuffA(text, 6);
    EXPECT_STREQ(text, "ABC\xC9\x9F\xB5"); // ÿ -> Ÿ (0x9F); µ keeps its byte
    CharLowerBuffA(text, 6);
    EXPECT_STREQ(text, "abc\xE9\xFF\xB5");
    WCHAR wide[] = u"\u0434\u03C9\u0101z";
    CharUpperBuffW(wide, 4);
    EXPECT_EQ(std::u16string(wide), u"\u0414\u03A9\u0100Z");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLowerW(reinterpret_cast<LPWSTR>(uintptr_t{u'Q'}))),
              uintptr_t{u'q'});

    EXPECT_EQ(lstrcmpiA("Hello", "hELLO"), 0);
    EXPECT_LT(lstrcmpiW(u"apple", u"Banana"), 0);
    EXPECT_GT(lstrcmpiW(u"b", u"A"), 0);
    EXPECT_LT(lstrcmpiA(nullptr, ""), 0);
    EXPECT_NE(lstrcmpA("a", "A"), 0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "ABC", -1, "abc", 3), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"ABC", -1, u"abc", -1), CSTR_LESS_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"abcd", 3, u"ABC", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"abd", -1, u"ABC", -1),
              CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"x", -1), 0);
    EXPECT_EQ(lstrlenW(u"four"), 4);
    EXPECT_EQ(lstrlenA(nullptr), 0);
}
