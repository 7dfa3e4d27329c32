// ParseInteger on any text: blanks before the number do not matter, nothing
// may follow it, and the value is the one the digits denote (checked against
// std::from_chars, which knows neither blanks, signs nor prefixes here).
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "s7/integers.h"

namespace {

std::optional<std::int32_t> Expected(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    int base = 10;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    }
    bool negative = false;
    if (base == 10 && (text.starts_with('+') || text.starts_with('-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Unsigned: from_chars takes digits only, no sign of its own.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    }
    if (magnitude > (negative ? 2147483648u : 2147483647u)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = tavrino::s7::ParseInteger(text);

    FUZZ_CHECK(value == Expected(text));
    FUZZ_CHECK(tavrino::s7::ParseInteger(" " + text) == value);
    FUZZ_CHECK(!tavrino::s7::ParseInteger(text + " "));
    if (value) {
        // Both ways of writing the value back convert to it again.
        FUZZ_CHECK(tavrino::s7::ParseInteger(std::to_string(*value)) == value);
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(static_cast<std::uint32_t>(*value)));
        FUZZ_CHECK(tavrino::s7::ParseInteger(hex) == value);
    }
    return 0;
}
