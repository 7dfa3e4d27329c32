// Field encodings shared by the commands' machine-readable outputs.
#pragma once

#include <string>
#include <string_view>

namespace tavrino::cli {

// A JSON string literal, quotes included. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes through, and a byte that is no
// part of valid UTF-8 becomes U+FFFD so that the document stays valid.
std::string JsonString(std::string_view text);

// True when the whole text is valid UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

// A CSV field as RFC 4180 writes it: quoted, with quotes doubled, only when
// it holds a comma, a quote, a CR or a LF.
std::string CsvField(std::string_view text);

// A TSV field. TSV has no quoting: a tab, CR or LF in the text would split
// the field or the row, so each becomes a blank.
std::string TsvField(std::string_view text);

} // namespace tavrino::cli
