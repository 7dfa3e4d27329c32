/*
 * Builds the text of addresses and ranges by appending to the caller's string; AddressText and
 * RangeText wrap the appending functions with a fresh string. The values are written as given,
 * without a range check.
 */
#include "address.h"

#include <array>
#include <charconv>

namespace tavrino::s7 {
namespace {

void AppendNumber(std::string& out, std::int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars always has room and its
    // error code needs no test.
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

} // namespace

void AppendAddressText(std::string& out, const DataAddress& address, Notation notation)
{
    if (notation == Notation::Tia) {
        out += '%';
    }
    out += "DB59.DB";
    out += SizeLetter(address.width);
    AppendNumber(out, address.byte);
    if (address.width == Width::Bit) {
        out += '.';
        AppendNumber(out, address.bit);
    }
}

std::string AddressText(const DataAddress& address, Notation notation)
{
    std::string text;
    AppendAddressText(text, address, notation);
    return text;
}

void AppendRangeText(std::string& out, const DataRange& range)
{
    // The start is written as a bit address whatever the element type.
    out += "P#DB59.DBX";
    AppendNumber(out, range.byte);
    out += '.';
    AppendNumber(out, range.bit);
    out += ' ';
    out += TypeName(range.type);
    out += ' ';
    AppendNumber(out, range.count);
}

std::string RangeText(const DataRange& range)
{
    std::string text;
    AppendRangeText(text, range);
    return text;
}

} // namespace tavrino::s7
