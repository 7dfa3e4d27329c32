// Strict readers of the texts the command line writes, for fuzz targets that
// read an output back: UTF-8, RFC 4180 CSV and JSON. They are written apart
// from cli/, from the formats' own rules, so that a fault of a writer there
// is not repeated here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrino::fuzz {

// The code point of the well-formed UTF-8 sequence at text[i], advancing i
// past it; nothing (i unchanged) when no such sequence starts there.
inline std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i)
{
    // The caller must pass i < text.size(), since this byte is read before any length check. As
    // unsigned char, bytes from 0x80 up stay large instead of turning negative where char is
    // signed.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The one bits at the top of the lead byte give the length, the bits below them the start of
    // the code. E2 82 AC: E2 gives length 3 and code 2, 82 makes it 0x82, AC makes it 0x20AC.
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0; // anything below is an overlong form
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) with no lead before it ends up here, as does F8 and
        // above.
        return std::nullopt;
    }
    // Keeps text[i + k] below inside the text; a sequence cut off by the end of the text is
    // refused.
    if (text.size() - i < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // The bit pattern alone admits too much: C0 80 would decode to 0, which is below 0x80, and F4
    // 90 80 80 to 0x110000. Surrogates are no characters in UTF-8 either.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    i += length;
    return code;
}

// The reverse of NextCodePoint: 0xFFFD becomes EF BF BD. The code is not checked, so a caller must
// not pass a surrogate or a value above 0x10FFFF, which would come out as ill-formed bytes.
inline void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Walks the text one sequence at a time; a success moves i by at least one byte, so the loop ends.
// An empty text is valid.
inline bool ValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (!NextCodePoint(text, i)) {
            return false;
        }
    }
    return true;
}

// The text with every byte that starts no well-formed sequence replaced by
// U+FFFD, one replacement per byte.
inline std::string Utf8Sanitized(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (const auto code = NextCodePoint(text, i)) {
            AppendUtf8(out, *code);
        } else {
            AppendUtf8(out, 0xFFFD);
            // NextCodePoint left i in place, so step over the one bad byte and try again at the
            // next. E2 82 41 thus gives two U+FFFD and then "A", because 82 cannot start a
            // sequence.
            ++i;
        }
    }
    return out;
}

using CsvRecords = std::vector<std::vector<std::string>>;

// RFC 4180 as our writers promise it: every record ends with CRLF, a field
// is either quoted (a doubled quote inside stands for one) or holds no quote,
// `separator` (a comma; Excel's CSV: ';'), CR or LF. Nothing when the text
// breaks a rule.
inline std::optional<CsvRecords> ReadCsv(std::string_view text, char separator = ',')
{
    // An empty text gives no records, while a lone CRLF gives one record with one empty field.
    CsvRecords records;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::vector<std::string> fields;
        // One turn per field. A separator leads to another turn even at the end of a record, so
        // "a," and CRLF read as "a" and an empty field.
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    // The text ended inside the quotes.
                    if (i >= n) {
                        return std::nullopt;
                    }
                    if (text[i] == '"') {
                        // The pair has to be tested before the closing quote, or "a""b" in quotes
                        // would end after the a instead of giving a"b.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Inside quotes the separator, CR and LF are plain data.
                    field += text[i++];
                }
            } else {
                while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                    // A field that did not open with a quote may not hold one further on.
                    if (text[i] == '"') {
                        return std::nullopt;
                    }
                    field += text[i++];
                }
            }
            fields.push_back(std::move(field));
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            // After a field come the separator or CRLF and nothing else. This refuses text behind
            // a closing quote, a lone CR or LF, and a last record without its CRLF, for which
            // substr returns a shorter view that does not match.
            if (text.substr(i, 2) == "\r\n") {
                i += 2;
                break;
            }
            return std::nullopt;
        }
        records.push_back(std::move(fields));
    }
    return records;
}

// The lines of a text whose every line ends with LF, each split at `separator`.
inline std::optional<CsvRecords> ReadSeparatedLines(std::string_view text, char separator)
{
    // There is no quoting here, and a CR stays part of its field. An empty text gives no records,
    // an empty line one record with one empty field.
    CsvRecords records;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Text is left over behind the last LF.
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        std::vector<std::string> fields;
        for (;;) {
            const std::size_t at = line.find(separator);
            // With no separator left, at is npos and substr takes the whole rest. A line that ends
            // with the separator leaves an empty rest, which becomes a last empty field.
            fields.emplace_back(line.substr(0, at));
            if (at == std::string_view::npos) {
                break;
            }
            line.remove_prefix(at + 1);
        }
        records.push_back(std::move(fields));
    }
    return records;
}

// A parsed value with its children. For an object, keys[i] belongs to items[i]; for an array, keys
// stays empty. Numbers keep their spelling, so a comparison of text is exact and 1.0 differs from
// 1.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text;              // a string decoded to UTF-8, a number's or a boolean's literal
    std::vector<JsonValue> items;  // of an array, or the values of an object's members
    std::vector<std::string> keys; // of an object's members, in document order

    bool Is(Kind k) const
    {
        return kind == k;
    }
};

// RFC 8259, strictly: no trailing commas, no raw control characters in
// strings, valid UTF-8 throughout, surrogate escapes only in pairs.
class JsonReader {
public:
    // The only way in: parses one value and requires that just whitespace surrounds it.
    static std::optional<JsonValue> Read(std::string_view text)
    {
        JsonReader reader(text);
        JsonValue value;
        reader.SkipSpace();
        if (!reader.Value(value, 0)) {
            return std::nullopt;
        }
        reader.SkipSpace();
        // Something follows the value, as in "1 2".
        if (reader.i_ != text.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool AtEnd() const
    {
        return i_ >= text_.size();
    }
    // Gives NUL at the end, so callers can test the next character without a bounds check. A real
    // NUL byte looks the same, but no rule accepts one here.
    char Peek() const
    {
        return AtEnd() ? '\0' : text_[i_];
    }
    // Moves on only when c is next. Callers ignore the result where c is optional, as the minus
    // sign, or already known to be there, as an opening bracket.
    bool Skip(char c)
    {
        if (AtEnd() || text_[i_] != c) {
            return false;
        }
        ++i_;
        return true;
    }
    // What follows the word is not looked at: "nullx" passes here and fails in the caller, which
    // finds neither a separator, a closing bracket nor the end.
    bool SkipWord(std::string_view word)
    {
        if (text_.substr(i_, word.size()) != word) {
            return false;
        }
        i_ += word.size();
        return true;
    }
    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++i_;
        }
    }
    static bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Picks the rule by the first character. The kind is set before the rule has succeeded, so
    // value means something only when the result is true.
    bool Value(JsonValue& value, int depth)
    {
        // Bounds the recursion, so a long run of '[' cannot exhaust the stack. The outermost value
        // has depth 0; an item inside 65 nested arrays would have depth 65 and is refused.
        if (depth > 64) {
            return false;
        }
        switch (Peek()) {
        case '{':
            return Object(value, depth);
        case '[':
            return Array(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return String(value.text);
        case 'n':
            value.kind = JsonValue::Kind::Null;
            return SkipWord("null");
        case 't':
            value.kind = JsonValue::Kind::Boolean;
            value.text = "true";
            return SkipWord("true");
        case 'f':
            value.kind = JsonValue::Kind::Boolean;
            value.text = "false";
            return SkipWord("false");
        default:
            value.kind = JsonValue::Kind::Number;
            return Number(value.text);
        }
    }

    bool Object(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Kind::Object;
        Skip('{');
        SkipSpace();
        // The empty object is handled before the loop, because inside it a '}' straight after a
        // comma must fail.
        if (Skip('}')) {
            return true;
        }
        for (;;) {
            std::string key;
            JsonValue member;
            SkipSpace();
            // The quote is checked first because String skips it without insisting on it, and
            // would take an unquoted key.
            if (Peek() != '"' || !String(key)) {
                return false;
            }
            SkipSpace();
            if (!Skip(':')) {
                return false;
            }
            SkipSpace();
            if (!Value(member, depth + 1)) {
                return false;
            }
            // Key and value are added together once both are read, which keeps the two lists in
            // step. A repeated key is kept twice.
            value.keys.push_back(std::move(key));
            value.items.push_back(std::move(member));
            SkipSpace();
            if (Skip('}')) {
                return true;
            }
            if (!Skip(',')) {
                return false;
            }
        }
    }

    bool Array(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Kind::Array;
        Skip('[');
        SkipSpace();
        if (Skip(']')) {
            return true;
        }
        for (;;) {
            JsonValue item;
            SkipSpace();
            // In "[1,]" the ']' after the comma reaches Value, which tries it as a number and
            // fails.
            if (!Value(item, depth + 1)) {
                return false;
            }
            value.items.push_back(std::move(item));
            SkipSpace();
            if (Skip(']')) {
                return true;
            }
            if (!Skip(',')) {
                return false;
            }
        }
    }

    // Checks the grammar and copies the literal unconverted, so neither size nor precision is a
    // concern.
    bool Number(std::string& literal)
    {
        const std::size_t start = i_;
        Skip('-');
        // A leading zero stands alone: in "01" the number ends after the 0 and the caller stumbles
        // over the 1.
        if (Skip('0')) {
        } else if (!AtEnd() && Peek() >= '1' && Peek() <= '9') {
            while (IsDigit(Peek())) {
                ++i_;
            }
        } else {
            return false;
        }
        if (Skip('.')) {
            if (!IsDigit(Peek())) {
                return false;
            }
            while (IsDigit(Peek())) {
                ++i_;
            }
        }
        if (Skip('e') || Skip('E')) {
            // At most one sign: a minus is tried only if there was no plus.
            if (!Skip('+')) {
                Skip('-');
            }
            if (!IsDigit(Peek())) {
                return false;
            }
            while (IsDigit(Peek())) {
                ++i_;
            }
        }
        literal = std::string(text_.substr(start, i_ - start));
        return true;
    }

    std::optional<char32_t> Hex4()
    {
        if (text_.size() - i_ < 4) {
            return std::nullopt;
        }
        char32_t code = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text_[i_++];
            code <<= 4;
            if (IsDigit(c)) {
                code |= static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<char32_t>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return code;
    }

    // Expects i_ at the opening quote and leaves it behind the closing one, with the decoded text
    // in out.
    bool String(std::string& out)
    {
        out.clear();
        Skip('"');
        for (;;) {
            if (AtEnd()) {
                return false;
            }
            // With a signed char, bytes from 0x80 up would pass for control characters in the test
            // below.
            const auto c = static_cast<unsigned char>(text_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c != '\\') {
                // Decoding instead of copying the byte is what refuses ill-formed UTF-8.
                const auto code = NextCodePoint(text_, i_);
                if (!code) {
                    return false;
                }
                AppendUtf8(out, *code);
                continue;
            }
            ++i_;
            // If the backslash was the last byte, Peek gives NUL and i_ ends up past the end; the
            // default case then returns before i_ is used again.
            const char escape = Peek();
            ++i_;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto code = Hex4();
                if (!code) {
                    return false;
                }
                // A low surrogate may come only as the second half of a pair.
                if (*code >= 0xDC00 && *code <= 0xDFFF) {
                    return false;
                }
                if (*code >= 0xD800 && *code <= 0xDBFF) {
                    if (!SkipWord("\\u")) {
                        return false;
                    }
                    const auto low = Hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                        return false;
                    }
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                AppendUtf8(out, *code);
                break;
            }
            default:
                return false;
            }
        }
    }

    // A view, not a copy: the text has to outlive the reader. The JsonValue that Read returns owns
    // its strings and does not depend on it.
    std::string_view text_;
    std::size_t i_ = 0;
};

// The member `key` of an object, or nothing.
inline const JsonValue* Member(const JsonValue& object, std::string_view key)
{
    // With a repeated key the first one wins. The pointer leads into object and is good only while
    // that lives unchanged; for a value that is no object, keys is empty and the result null.
    for (std::size_t i = 0; i < object.keys.size(); ++i) {
        if (object.keys[i] == key) {
            return &object.items[i];
        }
    }
    return nullptr;
}

} // namespace tavrino::fuzz
