// The integers of S7 texts, read one way: decimal digits of a byte, bit or
// count, the literals of STL and SCL (16#82, INT#59), and the panel's own
// rules for typed numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrino::s7 {

// Numbers beyond this are no byte, bit or index of anything S7 knows; a
// longer run of digits stops counting here, so no reader overflows.
inline constexpr std::int64_t kNumberCap = std::int64_t{1} << 40;

// The value of decimal `digits`, at most kNumberCap; nothing when there is
// no digit or any other character. Every byte, bit, count and index is read
// so, hence inline.
inline std::optional<std::int64_t> DecimalValue(std::string_view digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value < kNumberCap ? value * 10 + (c - '0') : kNumberCap;
    }
    return value < kNumberCap ? value : kNumberCap;
}

// DecimalValue, when it is at most `limit`: leading zeros are allowed
// (087), and any number of digits above the limit yields nothing.
inline std::optional<std::int32_t> DecimalAtMost(std::string_view digits, std::int32_t limit)
{
    const std::optional<std::int64_t> value = DecimalValue(digits);
    if (!value || *value > limit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

// The value of `digits` in `base` (2 to 16), at most kNumberCap; with
// `separators`, a '_' after a digit is passed over (2#0011_1011). Nothing
// when there is no digit or any other character.
std::optional<std::int64_t> DigitsValue(std::string_view digits, int base = 10, bool separators = false);

// An integer literal of STL or SCL: 130, +5, -1, 16#82, W#16#82, B#16#3B,
// INT#59, 2#0011_1011; nothing for anything else (a name, an expression).
std::optional<std::int64_t> IntegerLiteral(std::string_view text);

// The rules of the old toolkit's StrToInt, which the panel's messages
// depend on: leading blanks are skipped; then either an optional sign and
// decimal digits (within the signed 32-bit range), or, without a sign, one
// of the prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits taken as
// a 32-bit pattern. Nothing may follow the digits. Nothing when the text
// does not convert.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace tavrino::s7
