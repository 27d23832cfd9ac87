#include "avm1/conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace mv::engine::avm1 {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double parse_decimal(std::string_view text) {
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// Digits in `radix` making up all of `digits`, modulo 2^32; nothing when one is no digit.
std::optional<std::uint32_t> wrapped_digits(std::string_view digits, int radix) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t result = 0;
    for (char c : digits) {
        int value = digit_value(c);
        if (value >= radix) return std::nullopt;
        result = result * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(value);
    }
    return result;
}

} // namespace

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

std::size_t decimal_prefix(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    return i;
}

bool to_boolean(const Value& value, int swf_version) {
    switch (value.type()) {
    case Value::Type::undefined:
    case Value::Type::null:
        return false;
    case Value::Type::boolean:
        return value.as_boolean();
    case Value::Type::number: {
        double number = value.as_number();
        return !std::isnan(number) && number != 0;
    }
    case Value::Type::string:
        // Before SWF 7 a string is true when it reads as a non-zero number.
        if (swf_version < 7) {
            double number = string_to_number(value.as_string(), swf_version);
            return !std::isnan(number) && number != 0;
        }
        return !value.as_string().empty();
    case Value::Type::object:
        return true;
    }
    return false;
}

double primitive_to_number(const Value& value, int swf_version) {
    switch (value.type()) {
    case Value::Type::undefined:
    case Value::Type::null:
        return swf_version >= 7 ? nan : 0.0;
    case Value::Type::boolean:
        return value.as_boolean() ? 1.0 : 0.0;
    case Value::Type::number:
        return value.as_number();
    case Value::Type::string:
        return string_to_number(value.as_string(), swf_version);
    case Value::Type::object:
        return nan;
    }
    return nan;
}

std::string primitive_to_string(const Value& value, int swf_version) {
    switch (value.type()) {
    case Value::Type::undefined:
        return swf_version >= 7 ? "undefined" : "";
    case Value::Type::null:
        return "null";
    case Value::Type::boolean:
        if (swf_version <= 4) return value.as_boolean() ? "1" : "0";
        return value.as_boolean() ? "true" : "false";
    case Value::Type::number:
        return number_to_string(value.as_number());
    case Value::Type::string:
        return value.as_string();
    case Value::Type::object:
        return "[object Object]";
    }
    return {};
}

double string_to_number(std::string_view text, int swf_version) {
    if (swf_version <= 4) {
        std::size_t start = 0;
        while (start < text.size() && is_space(text[start]))
            ++start;
        std::string_view rest = text.substr(start);
        std::size_t length = decimal_prefix(rest);
        return length == 0 ? 0.0 : parse_decimal(rest.substr(0, length));
    }
    std::size_t start = 0;
    while (start < text.size() && is_space(text[start]))
        ++start;
    std::string_view rest = text.substr(start);
    if (rest.empty()) return nan;
    if (swf_version >= 6 && start == 0) {
        // "0x1F" and "017" (not after white space) read as 32-bit integers, wrapping. An octal
        // number's sign comes before it ("-017"), a hexadecimal one's after the prefix ("0x-1F").
        auto is_hex_prefix = [](std::string_view body) {
            return body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
        };
        auto take_sign = [](std::string_view& body) {
            bool negative = !body.empty() && body[0] == '-';
            if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
            return negative;
        };
        std::string_view body = rest;
        bool negative = false;
        std::optional<std::uint32_t> value;
        if (is_hex_prefix(body)) {
            body.remove_prefix(2);
            negative = take_sign(body);
            value = wrapped_digits(body, 16);
            if (!value) return nan;
        } else {
            negative = take_sign(body);
            if (is_hex_prefix(body)) return nan;
            if (body.size() > 1 && body[0] == '0' &&
                body.find_first_not_of("01234567") == std::string_view::npos)
                value = wrapped_digits(body.substr(1), 8);
        }
        if (value) return static_cast<double>(static_cast<std::int32_t>(negative ? 0u - *value : *value));
    }
    std::size_t length = decimal_prefix(rest);
    if (length == 0) return nan;
    // An exponent mark without digits at the end counts for nothing: "2e" and "2e-" read as 2.
    std::string_view tail = rest.substr(length);
    bool bare_exponent = !tail.empty() && (tail[0] == 'e' || tail[0] == 'E') &&
                         (tail.size() == 1 || (tail.size() == 2 && (tail[1] == '+' || tail[1] == '-')));
    if (length != rest.size() && !bare_exponent) return nan;
    return parse_decimal(rest.substr(0, length));
}

std::string number_to_string(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    if (number == 0) return "0";
    // 15 significant digits: d.dddddddddddddde±x
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", number);
    // Rounding up must not print a number beyond the largest one (it would read back as Infinity):
    // then the digits are cut instead, and Number.MAX_VALUE prints as 1.79769313486231e+308.
    if (std::isinf(std::strtod(buffer, nullptr))) std::snprintf(buffer, sizeof buffer, "%.20e", number);
    std::string text(buffer);
    std::size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent < -5 && exponent >= -308) {
        // The reference player takes the digits of a small number shown with an exponent from the
        // number divided by that power of ten, which can round the last digit the other way:
        // 1.2345678912345649e-6 prints as 1.23456789123457e-6.
        double scaled = number / std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr);
        std::snprintf(buffer, sizeof buffer, "%.14e", scaled);
        text = buffer;
        e = text.find('e');
        exponent += std::atoi(text.c_str() + e + 1);
    }
    bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    if (digits.size() > 15) digits.resize(15);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string result = negative ? "-" : "";
    if (exponent < -5 || exponent >= 15) {
        result += digits[0];
        if (digits.size() > 1) {
            result += '.';
            result.append(digits, 1);
        }
        result += exponent < 0 ? "e-" : "e+";
        result += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        result += "0.";
        result.append(static_cast<std::size_t>(-exponent - 1), '0');
        result += digits;
    } else {
        auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            result += digits;
            result.append(whole - digits.size(), '0');
        } else {
            result.append(digits, 0, whole);
            result += '.';
            result.append(digits, whole);
        }
    }
    return result;
}

std::string number_to_string(double number, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) return number_to_string(number);
    // Other radixes print the 32-bit integer the processor's truncation gives: NaN, infinities and
    // numbers out of range become -2^31, whose digits come out below '0' (NaN in base 2 is
    // "-/0000000000000000000000000000000"), as the reference player prints them.
    std::int32_t value = std::isnan(number) || number <= -2147483649.0 || number >= 2147483648.0
                             ? std::numeric_limits<std::int32_t>::min()
                             : static_cast<std::int32_t>(number);
    bool negative = value < 0;
    std::int64_t rest = value;
    if (negative && value != std::numeric_limits<std::int32_t>::min()) rest = -rest;
    std::string digits;
    do {
        auto digit = static_cast<int>(rest % radix);
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        rest /= radix;
    } while (rest != 0);
    return negative ? "-" + digits : digits;
}

std::uint32_t to_uint32(double number) {
    if (std::isnan(number) || std::isinf(number)) return 0;
    double truncated = std::trunc(number);
    double wrapped = std::fmod(truncated, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

std::int32_t to_int32(double number) {
    return static_cast<std::int32_t>(to_uint32(number));
}

double to_integer(double number) {
    if (std::isnan(number)) return 0;
    return std::trunc(number);
}

} // namespace mv::engine::avm1
