#include "bit_address.h"

#include <charconv>
#include <limits>

namespace tavrino {
namespace {

[[noreturn]] void ThrowInvalidBase(std::string_view base)
{
    throw AddressError("'" + std::string(base) + "' ist keine gültige Bitadresse");
}

struct BitNumbers {
    std::int64_t byte;
    std::int64_t bit;
};

BitNumbers AddBitNumbers(std::string_view base, std::int32_t offset)
{
    const auto point = base.find('.');
    if (point == std::string_view::npos || point + 1 >= base.size()) {
        ThrowInvalidBase(base);
    }
    const char bitChar = base[point + 1];
    if (bitChar < '0' || bitChar > '9') {
        ThrowInvalidBase(base);
    }
    const std::string_view byteText = base.substr(0, point);
    std::int64_t byte = 0;
    const auto [end, error] = std::from_chars(byteText.data(), byteText.data() + byteText.size(), byte);
    if (byteText.empty() || error != std::errc() || end != byteText.data() + byteText.size()) {
        ThrowInvalidBase(base);
    }
    // 64 bits: the sum cannot overflow for any 32-bit offset. The quotient is
    // rounded down so that a bit before the base still comes out as 0 to 7.
    const std::int64_t sum = (bitChar - '0') + static_cast<std::int64_t>(offset);
    std::int64_t carry = sum / 8;
    std::int64_t bit = sum % 8;
    if (bit < 0) {
        bit += 8;
        --carry;
    }
    // A byte at the edge of the 64-bit range has no neighbour to carry into.
    if (carry > 0 ? byte > std::numeric_limits<std::int64_t>::max() - carry
                  : byte < std::numeric_limits<std::int64_t>::min() - carry) {
        ThrowInvalidBase(base);
    }
    return {byte + carry, bit};
}

} // namespace

std::string AddBits(std::string_view base, std::int32_t offset)
{
    const BitNumbers result = AddBitNumbers(base, offset);
    return std::to_string(result.byte) + "." + std::to_string(result.bit);
}

s7::DataAddress BitAfter(std::string_view base, std::int32_t offset)
{
    const BitNumbers result = AddBitNumbers(base, offset);
    if (result.byte < 0 || result.byte > s7::kHighestByte) {
        ThrowInvalidBase(base);
    }
    return {s7::Width::Bit, static_cast<std::int32_t>(result.byte), static_cast<std::int32_t>(result.bit)};
}

std::string BitAddressText(std::string_view bitAddress)
{
    return "DB59.DBX" + std::string(bitAddress);
}

std::string BitAddressText(std::string_view base, std::int32_t offset)
{
    return BitAddressText(AddBits(base, offset));
}

std::string WordAddressText(std::int32_t byte)
{
    return "DB59.DBW" + std::to_string(byte);
}

std::string DoubleWordAddressText(std::int32_t byte)
{
    return "DB59.DBD" + std::to_string(byte);
}

} // namespace tavrino
