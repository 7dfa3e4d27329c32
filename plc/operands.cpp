/*
 * Reads what stands after a data block's point, as an address or as a member path, and tells
 * whether a text mentions the panel block at all. ReadAbsoluteOperand and ReadMemberPath work on a
 * copy of the caller's cursor and assign it back once something has been read, so a name refused
 * by the first can be tried by the second from the same place. The first settles the width from
 * the letters and leaves the numbers to ReadAddressNumbers or ReadIndices; MakeAddress then
 * decides whether they form an address.
 */
#include "operands.h"

#include "s7/areas.h"
#include "s7/integers.h"

namespace tavrino::plc {

using s7::Cursor;
using s7::DataAddress;
using s7::IsDigit;
using s7::IsLetter;
using s7::IsWordChar;
using s7::MakeAddress;
using s7::ToUpper;
using s7::Width;

AbsoluteOperand ReadAddressNumbers(Cursor& cursor, Width width)
{
    // The result is used without a test, so the cursor has to stand on a digit;
    // ReadAbsoluteOperand checks that before it calls.
    const std::int64_t byte = *cursor.Number();
    std::int64_t bit = 0;
    if (width == Width::Bit) {
        cursor.SkipSpace();
        if (!cursor.Eat('.')) {
            return {AbsoluteOperand::Kind::Malformed, {}};
        }
        cursor.SkipSpace();
        const std::optional<std::int64_t> number = cursor.Number();
        if (!number) {
            return {AbsoluteOperand::Kind::Malformed, {}};
        }
        bit = *number;
    } else if (cursor.Peek() == '.' && IsDigit(cursor.Peek(1))) {
        // A bit number on a byte, word or double word.
        cursor.Skip();
        // The bit number is read and dropped so that the cursor ends behind the whole operand: of
        // DBW 79.3 no ".3" is left over.
        cursor.Number();
        return {AbsoluteOperand::Kind::Malformed, {}};
    }
    if (IsWordChar(cursor.Peek())) {
        cursor.Word();
        return {AbsoluteOperand::Kind::Malformed, {}};
    }
    const std::optional<DataAddress> address = MakeAddress(width, byte, bit);
    if (!address) {
        return {AbsoluteOperand::Kind::Malformed, {}};
    }
    return {AbsoluteOperand::Kind::Address, *address};
}

namespace {

// The indices between the brackets at the cursor, past the closing one.
AbsoluteOperand ReadIndices(Cursor& cursor, Width width)
{
    const std::string_view rest = cursor.Rest();
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
        cursor.SetPosition(cursor.Text().size());
        return {AbsoluteOperand::Kind::Malformed, {}};
    }
    // The '[' is index 0 of `rest`. For [130, 0] `close` is 7, so `inside` is the 6 characters
    // "130, 0" and the cursor moves on by 8.
    std::string_view inside = rest.substr(1, close - 1);
    cursor.Skip(close + 1);
    std::int64_t numbers[2] = {0, 0};
    std::size_t count = 0;
    bool constant = true;
    while (true) {
        const std::size_t comma = inside.find(',');
        const std::optional<std::int64_t> value = s7::IntegerLiteral(inside.substr(0, comma));
        if (!value) {
            constant = false;
        } else if (count < 2) {
            numbers[count] = *value;
        }
        // Counts past two although only two numbers are stored: three indices then miss the wanted
        // count and are refused, not cut short.
        ++count;
        if (comma == std::string_view::npos) {
            break;
        }
        inside.remove_prefix(comma + 1);
    }
    // Tested before the count, so DW[i, 2] is NotConstant rather than Malformed.
    if (!constant) {
        return {AbsoluteOperand::Kind::NotConstant, {}};
    }
    // A bit takes byte and bit, as in DX[130, 0]; other widths take the byte alone, as in DW[79],
    // and numbers[1] stays 0.
    const std::size_t wanted = width == Width::Bit ? 2 : 1;
    const std::optional<DataAddress> address =
        count == wanted ? MakeAddress(width, numbers[0], numbers[1]) : std::nullopt;
    if (!address) {
        return {AbsoluteOperand::Kind::Malformed, {}};
    }
    return {AbsoluteOperand::Kind::Address, *address};
}

// A constant index becomes its decimal number; anything else stays as it
// stands and marks the path as not constant.
void AppendIndices(std::string& out, std::string_view inside, bool& constant)
{
    // For " 3 , i" this appends "[3,i]" and clears `constant`. The flag is never set to true here,
    // so one variable index marks the whole path, whatever its other brackets hold.
    out += '[';
    bool first = true;
    while (true) {
        const std::size_t comma = inside.find(',');
        const std::string_view index = s7::TrimSpace(inside.substr(0, comma));
        if (!first) {
            out += ',';
        }
        first = false;
        if (const std::optional<std::int64_t> value = s7::IntegerLiteral(index)) {
            out += std::to_string(*value);
        } else {
            constant = false;
            out += index;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        inside.remove_prefix(comma + 1);
    }
    out += ']';
}

} // namespace

AbsoluteOperand ReadAbsoluteOperand(Cursor& cursor)
{
    Cursor at = cursor;
    at.SkipSpace();
    at.Eat('%');
    const std::string_view letters = at.Letters();
    // STL's DBX, DBB ... and SCL's DX, DB, DW, DD; SCL leaves out the X of a
    // bit, as in M10.0: D130.0.
    const bool bareD = letters.size() == 1 && ToUpper(letters[0]) == 'D';
    std::optional<Width> width;
    if (bareD) {
        // The digit must follow at once: "D 130.0" is no operand, while the forms with a size
        // letter allow blanks before the number.
        if (!IsDigit(at.Peek())) {
            return {};
        }
        width = Width::Bit;
    } else if (const auto area = s7::DataBlockAreaNamed(letters);
               area && area->reg == s7::BlockRegister::Db) {
        width = area->width;
    } else if (letters.size() == 2 && ToUpper(letters[0]) == 'D') {
        width = s7::WidthOfSizeLetter(letters[1]);
    }
    if (!width) {
        return {};
    }
    at.SkipSpace();
    AbsoluteOperand operand;
    if (at.Peek() == '[') {
        operand = ReadIndices(at, *width);
    } else if (IsDigit(at.Peek())) {
        operand = ReadAddressNumbers(at, *width);
    } else {
        // A member that happens to be called DW or DX.
        return {};
    }
    // For D1, ReadAddressNumbers takes 1 as the byte, finds no point and answers Malformed;
    // returning here leaves the caller's cursor unmoved.
    if (bareD && operand.kind == AbsoluteOperand::Kind::Malformed) {
        // D1 without a bit number is a member's name, not a bit.
        return {};
    }
    cursor = at;
    return operand;
}

std::optional<MemberPath> ReadMemberPath(Cursor& cursor)
{
    Cursor at = cursor;
    at.SkipSpace();
    MemberPath path;
    while (true) {
        const std::size_t start = at.Position();
        if (at.Peek() == '"') {
            // A quoted name is copied with its quotes, and points or brackets inside it belong to
            // the name.
            const std::size_t close = at.Text().find('"', start + 1);
            if (close == std::string_view::npos) {
                break;
            }
            path.text += at.Text().substr(start, close + 1 - start);
            at.SetPosition(close + 1);
        } else if (at.Peek() == '%' && IsLetter(at.Peek(1))) {
            at.Skip();
            at.Word();
            path.text += at.Text().substr(start, at.Position() - start);
        } else if (IsLetter(at.Peek()) || at.Peek() == '_') {
            path.text += at.Word();
        } else {
            break;
        }
        while (true) {
            // Blanks before a '[' are passed over; if no bracket follows, the position goes back,
            // so blanks behind the path are not taken with it.
            const std::size_t beforeBlanks = at.Position();
            at.SkipSpace();
            if (at.Peek() != '[') {
                at.SetPosition(beforeBlanks);
                break;
            }
            // Up to the bracket that closes this one.
            const std::string_view text = at.Text();
            // In a[b[1]] the first ']' brings the depth from 2 to 1 and the second to 0, which
            // ends the scan. It starts on a '[', so the depth is at least 1 at each ']' and cannot
            // wrap.
            std::size_t depth = 0;
            std::size_t close = at.Position();
            for (; close < text.size(); ++close) {
                if (text[close] == '[') {
                    ++depth;
                } else if (text[close] == ']' && --depth == 0) {
                    break;
                }
            }
            if (close == text.size()) {
                return std::nullopt;
            }
            AppendIndices(path.text, text.substr(at.Position() + 1, close - at.Position() - 1),
                          path.constantIndices);
            at.SetPosition(close + 1);
        }
        // The caller's cursor advances by whole components, so it stays before a point that no
        // name follows.
        cursor = at;
        at.SkipSpace();
        if (at.Peek() != '.') {
            break;
        }
        at.Skip();
        at.SkipSpace();
        const char next = at.Peek();
        if (!(next == '"' || next == '_' || IsLetter(next) || (next == '%' && IsLetter(at.Peek(1))))) {
            break;
        }
        path.text += '.';
    }
    // A point without a name after it is no part of the path.
    if (!path.text.empty() && path.text.back() == '.') {
        // Happens when the name after the point opens with a quote that is never closed: the point
        // was added already, but the cursor still stands before it.
        path.text.pop_back();
    }
    if (path.text.empty()) {
        return std::nullopt;
    }
    return path;
}

bool NamesPanelBlock(std::string_view text, std::string_view symbol)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        // MYDB59 fails because a word character precedes the DB, and DB590 because the number is
        // compared whole; db059 reads as 59.
        if (ToUpper(c) == 'D' && ToUpper(text[i + 1]) == 'B' && (i == 0 || !IsWordChar(text[i - 1]))) {
            Cursor at(text, i + 2);
            at.SkipSpace();
            const std::optional<std::int64_t> number = at.Number();
            if (number && *number == s7::kPanelBlock && !IsWordChar(at.Peek())) {
                return true;
            }
        } else if (c == '"' && !symbol.empty() && i + symbol.size() + 1 < text.size() &&
                   text[i + symbol.size() + 1] == '"' &&
                   s7::EqualsIgnoringCase(text.substr(i + 1, symbol.size()), symbol)) {
            // For the symbol QXB with its opening quote at i, the closing one must stand at i + 4,
            // so a longer name that starts alike does not match.
            return true;
        }
    }
    return false;
}

} // namespace tavrino::plc
