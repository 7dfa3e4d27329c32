// The pieces of lexing that the STL and SCL readers share: characters and
// words without regard to case, integer literals, and the absolute and
// symbolic operands that both languages write after a data block and its
// point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_address.h"

namespace tavrino::plc {

// A blank, tab, CR, form feed or vertical tab (STEP 7 pads its sources
// with blanks, so this runs often).
constexpr bool IsBlank(char c)
{
    return c == ' ' || (static_cast<unsigned char>(c - '\t') <= '\r' - '\t' && c != '\n');
}
constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsWordChar(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_';
}
constexpr char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Keywords, mnemonics and symbols are compared without regard to ASCII case.
// These small helpers run for every line, so they stay in the header.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpper(a[i]) != ToUpper(b[i])) {
            return false;
        }
    }
    return true;
}

// A word of up to eight characters in upper case as one number, so that a
// keyword or mnemonic is found by comparing integers; 0 for a longer or
// empty word.
constexpr std::uint64_t PackUpper(std::string_view word)
{
    if (word.empty() || word.size() > 8) {
        return 0;
    }
    std::uint64_t key = 0;
    for (const char c : word) {
        key = key << 8 | static_cast<unsigned char>(ToUpper(c));
    }
    return key;
}
inline bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A position in one line of source text; Peek past the end gives '\0'.
class Cursor {
public:
    explicit Cursor(std::string_view text, std::size_t position = 0) : text_(text), position_(position) {}

    bool AtEnd() const
    {
        return position_ >= text_.size();
    }
    char Peek(std::size_t ahead = 0) const
    {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }
    void Skip(std::size_t count = 1)
    {
        position_ = position_ + count < text_.size() ? position_ + count : text_.size();
    }
    void SkipBlanks()
    {
        while (position_ < text_.size() && IsBlank(text_[position_])) {
            ++position_;
        }
    }
    // True, and past it, when `c` is next.
    bool Eat(char c)
    {
        if (Peek() != c || AtEnd()) {
            return false;
        }
        ++position_;
        return true;
    }
    // The run of letters, digits and '_' here (empty when there is none).
    std::string_view Word()
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && IsWordChar(text_[position_])) {
            ++position_;
        }
        return text_.substr(start, position_ - start);
    }
    // The run of letters here.
    std::string_view Letters()
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && IsLetter(text_[position_])) {
            ++position_;
        }
        return text_.substr(start, position_ - start);
    }
    // The decimal number here; nullopt without a digit. Very long numbers
    // stop counting beyond any byte of a block.
    std::optional<std::int64_t> Number();

    std::size_t Position() const
    {
        return position_;
    }
    void SetPosition(std::size_t position)
    {
        position_ = position < text_.size() ? position : text_.size();
    }
    std::string_view Rest() const
    {
        return text_.substr(position_);
    }
    std::string_view Text() const
    {
        return text_;
    }

private:
    std::string_view text_;
    std::size_t position_;
};

// An integer literal of STL or SCL: 130, +5, -1, 16#82, W#16#82, B#16#3B,
// INT#59, 2#0011_1011; nullopt for anything else (a name, an expression).
std::optional<std::int64_t> IntegerLiteral(std::string_view text);

// The address of that width at that byte and bit, when it lies inside a
// block of 64 KiB and the bit is 0 to 7 (and 0 unless it is a bit).
std::optional<DataAddress> MakeAddress(Width width, std::int64_t byte, std::int64_t bit);

// An absolute operand after a data block and its point: the STL forms DBX
// 130.0, DBB 79, DBW 79, DBD 1006; the SCL forms DX130.0, DB12, DW79,
// DD1006, D130.0 (a bit, its X left out) and the indexed DX[130, 0],
// DW[79]; blanks between the parts, any case.
struct AbsoluteOperand {
    enum class Kind {
        None,        // not an absolute operand: a member name, nothing
        Address,     // `address`
        NotConstant, // an index that is not a constant
        Malformed,   // starts like one but does not read as one
    };
    Kind kind = Kind::None;
    DataAddress address;
};
// At the cursor (after the point, blanks skipped); moves past the operand
// unless the kind is None.
AbsoluteOperand ReadAbsoluteOperand(Cursor& cursor);
// The numbers of an absolute operand whose size letters have been read
// ("130.0" for a bit, "79" otherwise), at the cursor, which stands on a
// digit.
AbsoluteOperand ReadAddressNumbers(Cursor& cursor, Width width);

// A member path after a data block and its point: components (names,
// "quoted names", TIA slices such as %X3) joined by points, each with
// optional indices. `text` is the path without blanks, each constant index
// as a decimal number.
struct MemberPath {
    std::string text;
    bool constantIndices = true;
};
// At the cursor; nullopt, with the cursor left where it was, when no member
// name is there.
std::optional<MemberPath> ReadMemberPath(Cursor& cursor);

// True when the text names data block 59: DB59, DB 59, %DB59, db059, or the
// quoted symbol (`symbol` without quotes; not empty).
bool NamesPanelBlock(std::string_view text, std::string_view symbol);

} // namespace tavrino::plc
