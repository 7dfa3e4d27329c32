// AddBits and the address texts on any base and offset. Input: four bytes of
// offset (signed, little-endian), then the base text.
//
// A base is a bit address when it has a decimal byte (an optional "-" and
// digits, within 64 bits) before its first point and a digit right after it.
// Every other base is an AddressError whatever the offset; for a bit address
// the result is the plain byte.bit text (no leading zeros, bit 0 to 7) of the
// bit `offset` places after it, or an AddressError when that byte lies beyond
// 64 bits. A result read back as a base, or typed into the identify panel,
// names the same byte and bit; on a typed bit of the block, AddBits gives
// the same bit or refuses to leave the block.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/bit_address.h"
#include "core/bit_lookup.h"
#include "fuzz/fuzz_check.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::optional<std::int64_t> DecimalByte(const std::string& text)
{
    const std::string_view digits = std::string_view(text).substr(text.starts_with('-') ? 1 : 0);
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
    }
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> TryAddBits(std::string_view base, std::int32_t offset)
{
    try {
        return tavrino::AddBits(base, offset);
    } catch (const tavrino::AddressError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrino;
    if (size < 4) {
        return 0;
    }
    std::uint32_t rawOffset = 0;
    for (int i = 0; i < 4; ++i) {
        rawOffset |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    }
    const auto offset = static_cast<std::int32_t>(rawOffset);
    const std::string base(reinterpret_cast<const char*>(data) + 4, size - 4);
    const auto result = TryAddBits(base, offset);

    const auto point = base.find('.');
    const bool hasBitDigit =
        point != std::string::npos && point + 1 < base.size() && IsDigit(base[point + 1]);
    const auto baseByte = hasBitDigit ? DecimalByte(base.substr(0, point)) : std::nullopt;
    if (!baseByte) {
        FUZZ_CHECK(!result);
        return 0;
    }

    // The bit number counted from bit 0 of the base's byte, split into whole
    // bytes rounded down and the bit within the byte.
    const std::int64_t bits = (base[point + 1] - '0') + std::int64_t{offset};
    const std::int64_t bit = ((bits % 8) + 8) % 8;
    const std::int64_t carry = (bits - bit) / 8;
    std::int64_t byte = 0;
    if (__builtin_add_overflow(*baseByte, carry, &byte)) {
        FUZZ_CHECK(!result);
        return 0;
    }
    FUZZ_CHECK(result == std::to_string(byte) + "." + std::to_string(bit));

    FUZZ_CHECK(TryAddBits(*result, 0) == result);
    const std::int32_t half = offset / 2;
    // In two steps; the first may already leave the range when the base's
    // bit digit is 8 or 9 and the offset goes back.
    if (const auto halfway = TryAddBits(base, half)) {
        FUZZ_CHECK(TryAddBits(*halfway, offset - half) == result);
    }
    // A base of the block with a bit 0 to 7 is a typed bit, which counts the
    // same within the block and refuses to leave it.
    if (*baseByte >= 0 && *baseByte <= s7::kHighestByte && base[point + 1] <= '7') {
        const s7::DataAddress typedBase = Bit(static_cast<std::int32_t>(*baseByte), base[point + 1] - '0');
        if (byte >= 0 && byte <= s7::kHighestByte) {
            FUZZ_CHECK(AddBits(typedBase, offset) ==
                       Bit(static_cast<std::int32_t>(byte), static_cast<std::int32_t>(bit)));
        } else {
            try {
                AddBits(typedBase, offset);
                FUZZ_CHECK(false);
            } catch (const AddressError&) {
            }
        }
    }
    if (byte >= std::numeric_limits<std::int32_t>::min() &&
        byte <= std::numeric_limits<std::int32_t>::max()) {
        const BitLookupResult typed = IdentifyBit(*result);
        FUZZ_CHECK(!typed.rejected && typed.byte == byte && typed.bit == bit);
    }
    return 0;
}
