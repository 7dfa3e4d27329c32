// A typed address inside data block 59: a bit, byte, word or double word,
// with its text in STEP 7 notation (DB59.DBX88.5, DB59.DBW79) or TIA
// notation (%DB59.DBX88.5), and the span of bits it covers. A range of
// elements of one type, as STEP 7's ANY pointer names it
// (P#DB59.DBX262.0 BOOL 256), with its text and span.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "areas.h"
#include "element_types.h"

namespace tavrino::s7 {

// The data block of the panel interface.
inline constexpr std::int32_t kPanelBlock = 59;

// The highest byte number an address may reach; a classic data block holds
// at most 64 KiB.
inline constexpr std::int32_t kHighestByte = 65535;
// The bits of a block.
inline constexpr std::int64_t kBlockBits = std::int64_t{kHighestByte + 1} * 8;

struct DataAddress {
    Width width = Width::Bit;
    std::int32_t byte = 0;
    std::int32_t bit = 0; // 0 unless width is Bit

    friend bool operator==(const DataAddress&, const DataAddress&) = default;
};

// The address of that width at that byte and bit, when it lies inside the
// block and the bit is 0 to 7 (and 0 unless it is a bit).
constexpr std::optional<DataAddress> MakeAddress(Width width, std::int64_t byte, std::int64_t bit)
{
    if (byte < 0 || byte + ByteCount(width) - 1 > kHighestByte || bit < 0 || bit > 7 ||
        (width != Width::Bit && bit != 0)) {
        return std::nullopt;
    }
    return DataAddress{width, static_cast<std::int32_t>(byte), static_cast<std::int32_t>(bit)};
}

enum class Notation { Step7, Tia };

// The type that an area of that width reads when no type is written: BOOL,
// BYTE, WORD or DWORD.
constexpr ElementType PlainType(Width width)
{
    switch (width) {
    case Width::Bit:
        return ElementType::Bool;
    case Width::Byte:
        return ElementType::Byte;
    case Width::Word:
        return ElementType::Word;
    case Width::DoubleWord:
        return ElementType::DWord;
    }
    return ElementType::Bool;
}
// BOOL, BYTE, WORD or DWORD.
constexpr std::string_view TypeName(Width width)
{
    return TypeName(PlainType(width));
}

// The width whose size the type has; nothing for the 8-byte types, which no
// single address spans.
constexpr std::optional<Width> WidthOf(ElementType type)
{
    switch (ElementBits(type)) {
    case 1:
        return Width::Bit;
    case 8:
        return Width::Byte;
    case 16:
        return Width::Word;
    case 32:
        return Width::DoubleWord;
    default:
        return std::nullopt;
    }
}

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

// `count` elements of one type from a start bit: what STEP 7's ANY pointer
// P#DB59.DBX262.0 BOOL 256 names. Only a BOOL range starts at a bit other
// than 0.
struct DataRange {
    std::int32_t byte = 0;
    std::int32_t bit = 0;
    ElementType type = ElementType::Bool;
    std::int32_t count = 1;

    friend bool operator==(const DataRange&, const DataRange&) = default;
};

constexpr BitSpan SpanOf(const DataRange& range)
{
    const std::int64_t first = std::int64_t{range.byte} * 8 + range.bit;
    return {first, first + std::int64_t{range.count} * ElementBits(range.type)};
}

// One element of 1 bit to 4 bytes is the address of that width: a tool's
// INT[1] is the word it starts at. Nothing for any other range.
constexpr std::optional<DataAddress> SingleAddress(const DataRange& range)
{
    const std::optional<Width> width = WidthOf(range.type);
    if (range.count != 1 || !width) {
        return std::nullopt;
    }
    return DataAddress{*width, range.byte, *width == Width::Bit ? range.bit : 0};
}

// P#DB59.DBX262.0 BOOL 256, P#DB59.DBX1006.0 LREAL 1: the ANY pointer.
std::string RangeText(const DataRange& range);
// The same, appended to `out` without a temporary string.
void AppendRangeText(std::string& out, const DataRange& range);

} // namespace tavrino::s7
