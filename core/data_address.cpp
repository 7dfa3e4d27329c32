#include "data_address.h"

#include <array>
#include <charconv>

namespace tavrino {
namespace {

void AppendNumber(std::string& out, std::int32_t value)
{
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// In the order of ElementType.
constexpr std::array<std::string_view, kElementTypeCount> kElementTypeNames{
    "BOOL",        "BYTE",  "CHAR",  "SINT",  "USINT", "WORD",  "INT",          "UINT",
    "S5TIME",      "DATE",  "WCHAR", "DWORD", "DINT",  "UDINT", "REAL",         "TIME",
    "TIME_OF_DAY", "LWORD", "LINT",  "ULINT", "LREAL", "LTIME", "DATE_AND_TIME"};

} // namespace

std::string_view TypeName(Width width)
{
    switch (width) {
    case Width::Bit:
        return "BOOL";
    case Width::Byte:
        return "BYTE";
    case Width::Word:
        return "WORD";
    case Width::DoubleWord:
        return "DWORD";
    }
    return "BOOL";
}

void AppendAddressText(std::string& out, const DataAddress& address, Notation notation)
{
    if (notation == Notation::Tia) {
        out += '%';
    }
    switch (address.width) {
    case Width::Bit:
        out += "DB59.DBX";
        break;
    case Width::Byte:
        out += "DB59.DBB";
        break;
    case Width::Word:
        out += "DB59.DBW";
        break;
    case Width::DoubleWord:
        out += "DB59.DBD";
        break;
    }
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

std::string_view TypeName(ElementType type)
{
    return kElementTypeNames[static_cast<std::size_t>(type)];
}

void AppendRangeText(std::string& out, const DataRange& range)
{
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

} // namespace tavrino
