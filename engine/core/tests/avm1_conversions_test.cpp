// Conversions between primitives as the reference player makes them, version by version: strings to
// numbers, numbers to strings (15 significant digits, exponent form outside 1e-5 .. 1e15), undefined
// and null, booleans, 32-bit integers.
#include "avm1/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mv::engine::avm1 {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct NumberText {
    double number;
    const char* text;
};

TEST(Avm1Conversions, NumbersPrintWithFifteenSignificantDigits) {
    const NumberText cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-42, "-42"},
        {0.1 + 0.2, "0.3"},
        {11111111111111.1, "11111111111111.1"},
        {111111111111111, "111111111111111"},
        {1111111111111111, "1.11111111111111e+15"},
        {1e15, "1e+15"},
        {0.000123456789012346, "0.000123456789012346"},
        {0.0000123456789012346, "0.0000123456789012346"},
        {0.00000123456789012346, "1.23456789012346e-6"},
        {0.000054, "0.000054"},
        {0.0000054, "5.4e-6"},
        {0.0999999999999999, "0.0999999999999999"},
        {2.123456789123456, "2.12345678912346"},
        {-0.00123456789123457, "-0.00123456789123457"},
        // Small numbers with an exponent take their digits from the number over that power of ten,
        // which rounds these up; shown without one, and with large exponents, they round down.
        {1.234567891234565e-6, "1.23456789123457e-6"},
        {1.234567891234565e-308, "1.23456789123457e-308"},
        {0.001244567891234565, "0.00124456789123456"},
        {1.234567891234565e+308, "1.23456789123456e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
        {std::numeric_limits<double>::max(), "1.79769313486231e+308"},
        {-std::numeric_limits<double>::max(), "-1.79769313486231e+308"},
        {nan, "NaN"},
        {infinity, "Infinity"},
        {-infinity, "-Infinity"},
    };
    for (const NumberText& c : cases)
        EXPECT_EQ(number_to_string(c.number), c.text) << c.text;
}

TEST(Avm1Conversions, OtherRadixesPrintTheIntegerPart) {
    EXPECT_EQ(number_to_string(255, 16), "ff");
    EXPECT_EQ(number_to_string(-255, 2), "-11111111");
    EXPECT_EQ(number_to_string(35.9, 36), "z");
    EXPECT_EQ(number_to_string(1.5, 10), "1.5");
    // NaN and what does not fit 32 bits become -2^31, whose digits fall below '0'.
    EXPECT_EQ(number_to_string(std::numeric_limits<double>::quiet_NaN(), 2),
              "-/0000000000000000000000000000000");
    EXPECT_EQ(number_to_string(std::numeric_limits<double>::quiet_NaN(), 16), "-(0000000");
}

struct TextNumber {
    const char* text;
    int version;
    double number; // NaN: expect NaN
};

TEST(Avm1Conversions, StringsBecomeNumbersByVersion) {
    const TextNumber cases[] = {
        // SWF 4 reads a prefix and makes 0 of what has none.
        {"150a", 4, 150},
        {"ab", 4, 0},
        {"0x96", 4, 0},
        {"  12.5e1x", 4, 125},
        // SWF 5 reads the whole string, decimal only.
        {"150a", 5, nan},
        {"12", 5, 12},
        {" 12", 5, 12},
        {"0x10", 5, nan},
        {"010", 5, 10},
        {"", 5, nan},
        {"Infinity", 5, nan},
        {"-1.5e3", 5, -1500},
        // SWF 6 and later also read hexadecimal and octal.
        {"0x10", 6, 16},
        {"010", 7, 8},
        {"-010", 7, -8},
        {" 010", 7, 10},
        {"037777777777", 7, -1},
        {"-037777777777", 7, 1},
        {"0x1999999981ffffff", 7, -2113929217},
        {"\t\r12", 7, 12},
        {"\r12\r", 7, nan},
        {"019", 7, 19},
        {"0x1G", 7, nan},
        {"1e1000", 7, infinity},
        // A hexadecimal number's sign goes after its prefix; an exponent mark without digits
        // counts for nothing at the end.
        {"0x-2", 7, -2},
        {"0x-ffffffff", 7, 1},
        {"-0x2", 7, nan},
        {"+0x2", 7, nan},
        {"0x+", 7, nan},
        {"2e", 7, 2},
        {"-56e-", 7, -56},
        {"-56E+", 7, -56},
        {"-56eu", 7, nan},
        {"e", 7, nan},
    };
    for (const TextNumber& c : cases) {
        double result = string_to_number(c.text, c.version);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(result))
                << '"' << c.text << "\" in SWF " << c.version << " gave " << result;
        else
            EXPECT_EQ(result, c.number) << '"' << c.text << "\" in SWF " << c.version;
    }
}

TEST(Avm1Conversions, UndefinedAndNullDependOnTheVersion) {
    EXPECT_EQ(primitive_to_number(Value(), 6), 0);
    EXPECT_EQ(primitive_to_number(Value::null(), 6), 0);
    EXPECT_TRUE(std::isnan(primitive_to_number(Value(), 7)));
    EXPECT_TRUE(std::isnan(primitive_to_number(Value::null(), 7)));
    EXPECT_EQ(primitive_to_string(Value(), 6), "");
    EXPECT_EQ(primitive_to_string(Value(), 7), "undefined");
    EXPECT_EQ(primitive_to_string(Value::null(), 6), "null");
    EXPECT_EQ(primitive_to_number(Value(true), 5), 1);
    EXPECT_EQ(primitive_to_string(Value(false), 5), "false");
    EXPECT_EQ(primitive_to_string(Value(true), 4), "1");
}

TEST(Avm1Conversions, StringsAreTrueByTheirNumberBeforeSwf7) {
    EXPECT_FALSE(to_boolean(Value("hello"), 6));
    EXPECT_TRUE(to_boolean(Value("2"), 6));
    EXPECT_FALSE(to_boolean(Value("0"), 6));
    EXPECT_TRUE(to_boolean(Value("hello"), 7));
    EXPECT_TRUE(to_boolean(Value("0"), 7));
    EXPECT_FALSE(to_boolean(Value(""), 7));
    EXPECT_FALSE(to_boolean(Value(nan), 7));
}

TEST(Avm1Conversions, IntegersWrapAroundModulo2To32) {
    EXPECT_EQ(to_int32(4294967295.0), -1);
    EXPECT_EQ(to_int32(4294967296.0 + 4), 4);
    EXPECT_EQ(to_int32(-1.9), -1);
    EXPECT_EQ(to_int32(nan), 0);
    EXPECT_EQ(to_int32(infinity), 0);
    EXPECT_EQ(to_uint32(-3), 4294967293u);
    EXPECT_EQ(to_uint32(1e20), static_cast<std::uint32_t>(std::fmod(1e20, 4294967296.0)));
}

} // namespace
} // namespace mv::engine::avm1
