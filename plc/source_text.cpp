#include "source_text.h"

#include "access.h"

namespace tavrino::plc {
namespace {

// Numbers beyond this are no byte of a block; counting stops there so that a
// long run of digits cannot overflow.
constexpr std::int64_t kNumberCap = std::int64_t{1} << 40;

std::optional<std::int64_t> DigitsIn(std::string_view text, int base)
{
    std::int64_t value = 0;
    bool digit = false;
    for (const char c : text) {
        if (c == '_' && digit) {
            continue;
        }
        int d = -1;
        if (IsDigit(c)) {
            d = c - '0';
        } else if (ToUpper(c) >= 'A' && ToUpper(c) <= 'F') {
            d = ToUpper(c) - 'A' + 10;
        }
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        digit = true;
        value = value < kNumberCap ? value * base + d : kNumberCap;
    }
    if (!digit) {
        return std::nullopt;
    }
    return value;
}

bool TakeSign(std::string_view& text, bool& negative)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = negative != (text.front() == '-');
        text.remove_prefix(1);
        return true;
    }
    return false;
}

} // namespace

AbsoluteOperand ReadAddressNumbers(Cursor& cursor, Width width)
{
    const std::int64_t byte = *cursor.Number();
    std::int64_t bit = 0;
    if (width == Width::Bit) {
        cursor.SkipBlanks();
        if (!cursor.Eat('.')) {
            return {AbsoluteOperand::Kind::Malformed, {}};
        }
        cursor.SkipBlanks();
        const std::optional<std::int64_t> number = cursor.Number();
        if (!number) {
            return {AbsoluteOperand::Kind::Malformed, {}};
        }
        bit = *number;
    } else if (cursor.Peek() == '.' && IsDigit(cursor.Peek(1))) {
        // A bit number on a byte, word or double word.
        cursor.Skip();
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
    std::string_view inside = rest.substr(1, close - 1);
    cursor.Skip(close + 1);
    std::int64_t numbers[2] = {0, 0};
    std::size_t count = 0;
    bool constant = true;
    while (true) {
        const std::size_t comma = inside.find(',');
        const std::optional<std::int64_t> value = IntegerLiteral(inside.substr(0, comma));
        if (!value) {
            constant = false;
        } else if (count < 2) {
            numbers[count] = *value;
        }
        ++count;
        if (comma == std::string_view::npos) {
            break;
        }
        inside.remove_prefix(comma + 1);
    }
    if (!constant) {
        return {AbsoluteOperand::Kind::NotConstant, {}};
    }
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
    out += '[';
    bool first = true;
    while (true) {
        const std::size_t comma = inside.find(',');
        const std::string_view index = TrimBlanks(inside.substr(0, comma));
        if (!first) {
            out += ',';
        }
        first = false;
        if (const std::optional<std::int64_t> value = IntegerLiteral(index)) {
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

std::optional<std::int64_t> Cursor::Number()
{
    if (!IsDigit(Peek())) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    while (position_ < text_.size() && IsDigit(text_[position_])) {
        value = value < kNumberCap ? value * 10 + (text_[position_] - '0') : kNumberCap;
        ++position_;
    }
    return value;
}

std::optional<std::int64_t> IntegerLiteral(std::string_view text)
{
    text = TrimBlanks(text);
    bool negative = false;
    TakeSign(text, negative);
    // A type: INT#59, W#16#3B, DINT#-5.
    std::size_t letters = 0;
    while (letters < text.size() && IsLetter(text[letters])) {
        ++letters;
    }
    if (letters > 0) {
        if (letters == text.size() || text[letters] != '#') {
            return std::nullopt;
        }
        text.remove_prefix(letters + 1);
        TakeSign(text, negative);
    }
    int base = 10;
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        const std::optional<std::int64_t> given = DigitsIn(text.substr(0, hash), 10);
        if (!given || (*given != 2 && *given != 8 && *given != 16)) {
            return std::nullopt;
        }
        base = static_cast<int>(*given);
        text.remove_prefix(hash + 1);
    }
    const std::optional<std::int64_t> value = DigitsIn(text, base);
    if (!value) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

std::optional<DataAddress> MakeAddress(Width width, std::int64_t byte, std::int64_t bit)
{
    if (byte < 0 || byte + ByteCount(width) - 1 > kHighestByte || bit < 0 || bit > 7 ||
        (width != Width::Bit && bit != 0)) {
        return std::nullopt;
    }
    return DataAddress{width, static_cast<std::int32_t>(byte), static_cast<std::int32_t>(bit)};
}

AbsoluteOperand ReadAbsoluteOperand(Cursor& cursor)
{
    Cursor at = cursor;
    at.SkipBlanks();
    at.Eat('%');
    const std::uint64_t letters = PackUpper(at.Letters());
    const bool bareD = letters == PackUpper("D");
    Width width = Width::Bit;
    switch (letters) {
    case PackUpper("DBX"):
    case PackUpper("DX"):
        width = Width::Bit;
        break;
    case PackUpper("DBB"):
    case PackUpper("DB"):
        width = Width::Byte;
        break;
    case PackUpper("DBW"):
    case PackUpper("DW"):
        width = Width::Word;
        break;
    case PackUpper("DBD"):
    case PackUpper("DD"):
        width = Width::DoubleWord;
        break;
    case PackUpper("D"):
        // SCL leaves out the X of a bit, as in M10.0.
        if (!IsDigit(at.Peek())) {
            return {};
        }
        width = Width::Bit;
        break;
    default:
        return {};
    }
    at.SkipBlanks();
    AbsoluteOperand operand;
    if (at.Peek() == '[') {
        operand = ReadIndices(at, width);
    } else if (IsDigit(at.Peek())) {
        operand = ReadAddressNumbers(at, width);
    } else {
        // A member that happens to be called DW or DX.
        return {};
    }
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
    at.SkipBlanks();
    MemberPath path;
    while (true) {
        const std::size_t start = at.Position();
        if (at.Peek() == '"') {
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
            const std::size_t beforeBlanks = at.Position();
            at.SkipBlanks();
            if (at.Peek() != '[') {
                at.SetPosition(beforeBlanks);
                break;
            }
            // Up to the bracket that closes this one.
            const std::string_view text = at.Text();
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
        cursor = at;
        at.SkipBlanks();
        if (at.Peek() != '.') {
            break;
        }
        at.Skip();
        at.SkipBlanks();
        const char next = at.Peek();
        if (!(next == '"' || next == '_' || IsLetter(next) || (next == '%' && IsLetter(at.Peek(1))))) {
            break;
        }
        path.text += '.';
    }
    // A point without a name after it is no part of the path.
    if (!path.text.empty() && path.text.back() == '.') {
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
        if (ToUpper(c) == 'D' && ToUpper(text[i + 1]) == 'B' && (i == 0 || !IsWordChar(text[i - 1]))) {
            Cursor at(text, i + 2);
            at.SkipBlanks();
            const std::optional<std::int64_t> number = at.Number();
            if (number && *number == kPanelBlock && !IsWordChar(at.Peek())) {
                return true;
            }
        } else if (c == '"' && !symbol.empty() && i + symbol.size() + 1 < text.size() &&
                   text[i + symbol.size() + 1] == '"' &&
                   EqualsIgnoringCase(text.substr(i + 1, symbol.size()), symbol)) {
            return true;
        }
    }
    return false;
}

} // namespace tavrino::plc
