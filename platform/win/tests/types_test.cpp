#include "win/errors.h"
#include "win/types.h"

#include <gtest/gtest.h>

// Layouts other modules and stored data rely on: these must match the platform exactly.
static_assert(sizeof(GUID) == 16);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(POINT) == 8);
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WCHAR) == 2);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));

TEST(Types, ColourAndWordHelpers) {
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(GetRValue(0x00332211u), 0x11);
    EXPECT_EQ(GetBValue(0x00332211u), 0x33);
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), 0xABCD1234u);
    // Mouse coordinates left of or above a window arrive as negative 16-bit values.
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(static_cast<WORD>(-5), 7)), -5);
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(3, static_cast<WORD>(-300))), -300);
}

TEST(Errors, HresultHelpersMatchThePlatform) {
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), MV_HR(0x80070002));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_EQ(HRESULT_CODE(E_NOINTERFACE), 0x4002u);
    SetLastError(ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}
