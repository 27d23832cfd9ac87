#include "win/kernel.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Kernel, MulDivRoundsHalfAwayFromZeroAndReportsOverflow) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {10, 3, 4, 8},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {-1, -1, 2, 1},
        {3, 1, -2, -2},
        {5, 2, 3, 3},
        {4, 1, 3, 1},
        {-4, 1, 3, -1},
        {96, 120, 96, 120},
        {INT_MAX, 2, 2, INT_MAX}, // needs the 64-bit intermediate
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1},  // overflow
        {INT_MIN, 1, -1, -1}, // overflow
        {7, 3, 0, -1},        // division by zero
        {0, 5, 7, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Kernel, DefaultLocaleIsUsEnglish) {
    EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
    EXPECT_EQ(GetSystemDefaultLCID(), GetUserDefaultLCID());
}
