#include "live_values.h"

namespace tavrino {

std::optional<int> BcdValue(std::uint32_t word)
{
    int value = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const auto digit = static_cast<int>((word >> shift) & 0xF);
        if (digit > 9) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return word > 0xFFFF ? std::nullopt : std::optional<int>(value);
}

} // namespace tavrino
