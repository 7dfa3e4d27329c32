// JSON text and the UTF-8 check that the commands' outputs and the tag
// tables need.
#pragma once

#include <string>
#include <string_view>

namespace tavrino::cli {

// A JSON string literal, quotes included. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes through, and a byte that is no
// part of valid UTF-8 becomes U+FFFD so that the document stays valid.
std::string JsonString(std::string_view text);
// The same, appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

// True when the whole text is valid UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

} // namespace tavrino::cli
