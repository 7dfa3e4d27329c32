// JSON text for the commands' outputs.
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

} // namespace tavrino::cli
