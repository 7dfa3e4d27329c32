/*
 * Converts between Windows-1252 bytes and UTF-8 by way of code points. Decoding looks up 0x80 to
 * 0x9F in kHighControls, takes any other byte as its own code point, and writes it with
 * AppendUtf8. Encoding reads code points with DecodeUtf8, which moves the caller's index, and
 * searches the same table backwards.
 */
#include "windows1252.h"

#include <array>
#include <cstdint>

namespace tavrino::project {
namespace {

// 0x80 to 0x9F; the rest of the upper half is Latin-1 and maps to itself.
constexpr std::array<char32_t, 32> kHighControls = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

// Writes at most three bytes, so the code must not exceed 0xFFFF; the table and the plain byte
// values stay below that. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// The code point of the UTF-8 sequence at text[i], advancing i; kReplacement
// for a byte that starts no valid sequence.
char32_t DecodeUtf8(std::string_view text, std::size_t& i)
{
    const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the replacement, as
    // does a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > text.size()) {
        // Only the lead byte is skipped, so the bytes after it are read afresh: a text ending in
        // E2 82 yields two replacements. Every failure advances by one, which keeps the caller's
        // loop moving.
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong means a shorter sequence would do: E0 80 80 gives 0, below 0x800. Surrogates are
    // refused too, as they are no characters.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

} // namespace

std::string DecodeWindows1252(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x80 && byte <= 0x9F) {
            AppendUtf8(text, kHighControls[byte - 0x80]);
        } else {
            AppendUtf8(text, byte);
        }
    }
    return text;
}

std::string EncodeWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = DecodeUtf8(text, i);
        // Code points 0x80 to 0x9F must go through the table: U+0081 is found at index 1 and gives
        // 0x81, while U+0080 is not in it and becomes '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        char byte = '?';
        for (std::size_t k = 0; k < kHighControls.size(); ++k) {
            if (kHighControls[k] == c) {
                byte = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += byte;
    }
    return out;
}

} // namespace tavrino::project
