// Windows-1252, the code page in which German spreadsheets save CSV files.
#pragma once

#include <string>
#include <string_view>

namespace tavrino::cli {

// Every byte becomes its character in UTF-8; the five bytes that the code
// page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

// Every character that the code page has becomes its byte; any other
// character, and a byte that is no part of valid UTF-8, becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);

} // namespace tavrino::cli
