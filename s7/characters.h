// The characters of S7 texts: what is a blank, a digit, a letter or part of
// a name, and names compared without regard to case, as S7 compares them.
// Every reader of addresses and sources asks here; they run for every
// character of a source, so they stay inline.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrino::s7 {

// A blank or a tab: what may stand around and inside a typed address.
constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
// A blank, tab, CR, form feed or vertical tab: the white space inside a line
// of a source (STEP 7 pads its sources with blanks).
constexpr bool IsSpace(char c)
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
// Letters, digits and '_': the characters of a name or keyword. Every
// word of a source is read with it: one look into a table.
inline constexpr auto kWordChars = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        const char character = static_cast<char>(c);
        table[c] = IsLetter(character) || IsDigit(character) || character == '_';
    }
    return table;
}();
constexpr bool IsWordChar(char c)
{
    return kWordChars[static_cast<unsigned char>(c)];
}
constexpr char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The value of a hexadecimal digit, -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (IsDigit(c)) {
        return c - '0';
    }
    const char upper = ToUpper(c);
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

// ASCII letters compared in any case.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b)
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
constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        c = ToUpper(c);
    }
    return upper;
}
inline std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = ToLower(c);
    }
    return lower;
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

// Without the characters of `inClass` around it.
template <typename Class> constexpr std::string_view TrimWhere(std::string_view text, Class inClass)
{
    while (!text.empty() && inClass(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && inClass(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
// Without the blanks and tabs around it.
constexpr std::string_view TrimBlanks(std::string_view text)
{
    return TrimWhere(text, IsBlank);
}
// Without the white space of a source line around it.
constexpr std::string_view TrimSpace(std::string_view text)
{
    return TrimWhere(text, IsSpace);
}
// A statement without the white space around it and the ';' that end it.
constexpr std::string_view TrimStatementEnd(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    // The blanks and ';' at the end in any order: "L 5 ; ;".
    while (!text.empty() && (IsSpace(text.back()) || text.back() == ';')) {
        text.remove_suffix(1);
    }
    return text;
}

// TIA Portal writes its sources in UTF-8, STEP 7 in Windows-1252.
// What an editor may put before the first line of a UTF-8 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The length of the UTF-8 sequence that starts `text`: 1 for an ASCII
// character, 2 to 4 for a valid longer one; 0 when there is none (an empty
// text, a stray continuation byte, an overlong form, a surrogate, a code
// point beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);
// The characters of `text` when it is valid UTF-8, nothing when it is not.
std::optional<std::size_t> Utf8Length(std::string_view text);
inline bool IsValidUtf8(std::string_view text)
{
    return Utf8Length(text).has_value();
}

} // namespace tavrino::s7
