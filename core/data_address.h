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

// The elementary types of S7 with a fixed size: a BOOL one bit, the others 1,
// 2, 4 or 8 bytes. A range holds them, a declaration's members are them.
enum class ElementType : std::uint8_t {
    Bool,
    Byte,
    Char,
    SInt,
    USInt,
    Word,
    Int,
    UInt,
    S5Time,
    Date,
    WChar,
    DWord,
    DInt,
    UDInt,
    Real,
    Time,
    TimeOfDay,
    LWord,
    LInt,
    ULInt,
    LReal,
    LTime,
    DateAndTime,
};
inline constexpr int kElementTypeCount = 23;

// The STEP 7 name: BOOL, BYTE, ..., TIME_OF_DAY, ..., LTIME, DATE_AND_TIME.
std::string_view TypeName(ElementType type);

// The bits of one element: 1 for BOOL, else 8 times its bytes.
constexpr std::int64_t ElementBits(ElementType type)
{
    switch (type) {
    case ElementType::Bool:
        return 1;
    case ElementType::Byte:
    case ElementType::Char:
    case ElementType::SInt:
    case ElementType::USInt:
        return 8;
    case ElementType::Word:
    case ElementType::Int:
    case ElementType::UInt:
    case ElementType::S5Time:
    case ElementType::Date:
    case ElementType::WChar:
        return 16;
    case ElementType::DWord:
    case ElementType::DInt:
    case ElementType::UDInt:
    case ElementType::Real:
    case ElementType::Time:
    case ElementType::TimeOfDay:
        return 32;
    case ElementType::LWord:
    case ElementType::LInt:
    case ElementType::ULInt:
    case ElementType::LReal:
    case ElementType::LTime:
    case ElementType::DateAndTime:
        return 64;
    }
    return 1;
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

} // namespace tavrino
