/*
 * Reads integers from text in two grammars. IntegerLiteral peels a sign, a type and a base off the
 * front and leaves the rest to DigitsValue; ParseInteger chooses between HexPattern and
 * SignedDecimal by prefix and holds the result to 32 bits. Values stop growing at kNumberCap, far
 * above 32 bits, so an overlong number still fails the range checks.
 */
#include "integers.h"

#include <limits>

#include "characters.h"

namespace tavrino::s7 {
namespace {

// Flips `negative` at a minus rather than setting it, so signs before and after a type cancel:
// -DINT#-5 is 5.
bool TakeSign(std::string_view& text, bool& negative)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = negative != (text.front() == '-');
        text.remove_prefix(1);
        return true;
    }
    return false;
}

// The 32 bits are the two's-complement pattern: $FFFFFFFF is -1.
std::optional<std::int32_t> HexPattern(std::string_view digits)
{
    const std::optional<std::int64_t> value = DigitsValue(digits, 16);
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
}

std::optional<std::int32_t> SignedDecimal(std::string_view text)
{
    bool negative = false;
    TakeSign(text, negative);
    const std::optional<std::int64_t> magnitude = DecimalValue(text);
    if (!magnitude) {
        return std::nullopt;
    }
    // Negated in 64 bits, so that -2147483648 passes though its magnitude does not fit a signed
    // 32-bit number.
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<std::int64_t> DigitsValue(std::string_view digits, int base, bool separators)
{
    if (base == 10 && !separators) {
        return DecimalValue(digits);
    }
    std::int64_t value = 0;
    bool digit = false;
    for (const char c : digits) {
        if (separators && c == '_' && digit) {
            continue;
        }
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        digit = true;
        // A value below the cap, times 16 plus 15, still fits 64 bits. The last step can pass the
        // cap, hence the check again at the end.
        value = value < kNumberCap ? value * base + d : kNumberCap;
    }
    if (!digit) {
        return std::nullopt;
    }
    return value < kNumberCap ? value : kNumberCap;
}

std::optional<std::int64_t> IntegerLiteral(std::string_view text)
{
    text = TrimSpace(text);
    bool negative = false;
    TakeSign(text, negative);
    // A type: INT#59, W#16#3B, DINT#-5.
    std::size_t letters = 0;
    while (letters < text.size() && IsLetter(text[letters])) {
        ++letters;
    }
    if (letters > 0) {
        // Letters without a '#' after them are a name, not a literal.
        if (letters == text.size() || text[letters] != '#') {
            return std::nullopt;
        }
        text.remove_prefix(letters + 1);
        TakeSign(text, negative);
    }
    int base = 10;
    // W#16#3B has become 16#3B here: 16 is the base, and 3B gives 59.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        const std::optional<std::int64_t> given = DigitsValue(text.substr(0, hash), 10, true);
        if (!given || (*given != 2 && *given != 8 && *given != 16)) {
            return std::nullopt;
        }
        base = static_cast<int>(*given);
        text.remove_prefix(hash + 1);
    }
    const std::optional<std::int64_t> value = DigitsValue(text, base, true);
    if (!value) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(first);
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
        return HexPattern(text.substr(1));
    }
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return HexPattern(text.substr(2));
    }
    // A sign before a hexadecimal prefix ends up here and fails at the prefix: -$10 gives nothing.
    return SignedDecimal(text);
}

} // namespace tavrino::s7
