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

} // namespace tavrino
