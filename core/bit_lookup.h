// The reverse lookup: the meaning of a typed bit of data block 59.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "s7/address.h"

namespace tavrino {

struct BitMeaningRule {
    enum class Kind { ByteRange, ByteAndBit };
    Kind kind;
    std::int32_t low;  // ByteRange: first byte; ByteAndBit: the byte
    std::int32_t high; // ByteRange: last byte, inclusive; ByteAndBit: the bit
    std::string_view meaning;
    // The area's name in ASCII letters, digits and '_', at most 24
    // characters: usable as a member name in a STEP 7 declaration.
    std::string_view identifier;

    constexpr bool Matches(std::int32_t byte, std::int32_t bit) const
    {
        return kind == Kind::ByteRange ? low <= byte && byte <= high : byte == low && bit == high;
    }
};

constexpr BitMeaningRule ByteRange(std::int32_t first, std::int32_t last, std::string_view meaning,
                                   std::string_view identifier)
{
    return {BitMeaningRule::Kind::ByteRange, first, last, meaning, identifier};
}
constexpr BitMeaningRule ByteAndBit(std::int32_t byte, std::int32_t bit, std::string_view meaning,
                                    std::string_view identifier)
{
    return {BitMeaningRule::Kind::ByteAndBit, byte, bit, meaning, identifier};
}

// Evaluated from first to last; every match overwrites the result, so the
// later of two overlapping rules wins.
extern const std::array<BitMeaningRule, 71> BitMeaningRules;

inline constexpr std::string_view kUnknownMeaning = "unbekannt";
inline constexpr std::string_view kFormError = "Fehleingabe! (xxx.x)";
inline constexpr std::string_view kNumberError = "Fehleingabe! (nur Zahlen und Punkte eingeben!)";
inline constexpr std::string_view kBitRangeError = "Fehleingabe (Bits nur von 0...7)";

struct BitLookupResult {
    std::string normalisedText; // the input, with ".0" appended when it was a whole integer
    std::string resultText;     // a meaning, "unbekannt" or one of the three error messages
    bool rejected = false;      // resultText is an error message
    std::int32_t byte = 0;      // valid unless rejected
    std::int32_t bit = 0;
};

// Never throws: every unusable text ends in one of the error messages.
BitLookupResult IdentifyBit(std::string_view text);

// IdentifyBit without the normalised text and without allocating: for
// callers that answer long lists.
struct BitLookup {
    std::string_view resultText; // a meaning, "unbekannt" or one of the three error messages
    bool rejected = false;
    std::int32_t byte = 0; // valid unless rejected
    std::int32_t bit = 0;
};
BitLookup LookUpBit(std::string_view text);

// The meaning of a converted byte and bit, "unbekannt" when no rule names it.
std::string_view BitMeaning(std::int32_t byte, std::int32_t bit);
// The rule that names the bit (the last that matches), nullptr when none does.
const BitMeaningRule* BitRule(std::int32_t byte, std::int32_t bit);

// For a bit, its meaning. For a byte, word or double word, the distinct
// meanings of all covered bits in address order, joined by "; "; bits that no
// rule names are left out, and "unbekannt" stands only when none is named.
std::string AddressMeaning(const s7::DataAddress& address);
// The same, appended to `out` without a temporary string.
void AppendAddressMeaning(std::string& out, const s7::DataAddress& address);

// The meaning of any run of bits, such as a range's: the distinct meanings
// of its bits in address order, joined by "; ", as AddressMeaning names a
// word; "unbekannt" when no bit is named.
std::string RangeMeaning(s7::BitSpan bits);
// The same, appended to `out` without a temporary string.
void AppendRangeMeaning(std::string& out, s7::BitSpan bits);

} // namespace tavrino
