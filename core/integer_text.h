// Text to integer with the rules of the old toolkit's StrToInt, which the
// reverse lookup's messages depend on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrino {

// Leading blanks are skipped; then either an optional sign and decimal digits
// (within the signed 32-bit range), or, without a sign, one of the prefixes
// "$", "x", "X", "0x", "0X" and hexadecimal digits taken as a 32-bit pattern.
// Nothing may follow the digits. Returns nothing when the text does not
// convert.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace tavrino
