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

s7::DataAddress AddBits(const s7::DataAddress& base, std::int32_t offset)
{
    const std::int64_t bit = s7::SpanOf(base).first + offset;
    if (bit < 0 || bit >= s7::kBlockBits) {
        throw AddressError(s7::AddressText(base) + " + " + std::to_string(offset) + " liegt nicht in DB59");
    }
    return s7::BitAt(bit);
}

} // namespace tavrino
