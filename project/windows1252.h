// Windows-1252, the single-byte text of project files and of German tag
// tables, to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tavrino::project {

// Every byte value becomes a character of its own, so nothing is lost or
// merged: the five bytes that Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same value.
std::string DecodeWindows1252(std::string_view bytes);

// The reverse: every character that has a byte becomes that byte (the five
// control characters above included, so decoding and encoding give back
// every byte); any other character, and a byte that is no part of valid
// UTF-8, becomes '?'.
std::string EncodeWindows1252(std::string_view text);

} // namespace tavrino::project
