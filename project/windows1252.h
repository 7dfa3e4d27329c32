// Windows-1252, the single-byte text of project files, decoded to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tavrino::project {

// Every byte value becomes a character of its own, so nothing is lost or
// merged: the five bytes that Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same value.
std::string DecodeWindows1252(std::string_view bytes);

} // namespace tavrino::project
