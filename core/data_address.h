// A typed address inside data block 59: a bit, byte, word or double word,
// with its text in STEP 7 notation (DB59.DBX88.5, DB59.DBW79) or TIA
// notation (%DB59.DBX88.5), and the span of bits it covers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrino {

enum class Width { Bit, Byte, Word, DoubleWord };

struct DataAddress {
    Width width = Width::Bit;
    std::int32_t byte = 0;
    std::int32_t bit = 0; // 0 unless width is Bit

    friend bool operator==(const DataAddress&, const DataAddress&) = default;
};

enum class Notation { Step7, Tia };

// The highest byte number an address may reach; a classic data block holds
// at most 64 KiB.
inline constexpr std::int32_t kHighestByte = 65535;

constexpr int ByteCount(Width width)
{
    switch (width) {
    case Width::Bit:
    case Width::Byte:
        return 1;
    case Width::Word:
        return 2;
    case Width::DoubleWord:
        return 4;
    }
    return 1;
}

// BOOL, BYTE, WORD or DWORD.
std::string_view TypeName(Width width);
// DB59.DBX87.4, DB59.DBB12, DB59.DBW79, DB59.DBD1006; TIA adds a leading '%'.
std::string AddressText(const DataAddress& address, Notation notation = Notation::Step7);
// The same, appended to `out` without a temporary string.
void AppendAddressText(std::string& out, const DataAddress& address, Notation notation = Notation::Step7);

// The bits an address spans, numbered from bit 0 of byte 0.
struct BitSpan {
    std::int64_t first = 0;
    std::int64_t end = 0; // one past the last

    constexpr bool Overlaps(const BitSpan& other) const
    {
        return first < other.end && other.first < end;
    }
    constexpr bool Contains(const BitSpan& other) const
    {
        return first <= other.first && other.end <= end;
    }
    constexpr std::int64_t Size() const
    {
        return end - first;
    }
    friend bool operator==(const BitSpan&, const BitSpan&) = default;
};

constexpr BitSpan SpanOf(const DataAddress& address)
{
    const std::int64_t first = std::int64_t{address.byte} * 8 + address.bit;
    return {first, first + (address.width == Width::Bit ? 1 : 8 * ByteCount(address.width))};
}

// The bit with that number, counted from bit 0 of byte 0.
constexpr DataAddress BitAt(std::int64_t bitNumber)
{
    return {Width::Bit, static_cast<std::int32_t>(bitNumber / 8), static_cast<std::int32_t>(bitNumber % 8)};
}

} // namespace tavrino
