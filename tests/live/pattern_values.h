// What the tests of read hold its output to: the rows of a TSV text, and the
// value of an address in the test PLCs' pattern, worked out from the address
// text alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "test_plc.h"

namespace tavrino::testing {

inline std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The value of DB59.DBX, DBB, DBW or DBD in the pattern, as read prints it.
inline std::string PatternValue(const std::string& address)
{
    const std::string rest = address.substr(std::string("DB59.DB").size());
    const char size = rest[0];
    const std::size_t point = rest.find('.');
    const int byte = std::stoi(rest.substr(1, point - 1));
    if (size == 'X') {
        const int bit = std::stoi(rest.substr(point + 1));
        return std::to_string((PatternByte(static_cast<std::size_t>(byte)) >> bit) & 1);
    }
    const int bytes = size == 'B' ? 1 : size == 'W' ? 2 : 4;
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = value << 8 | PatternByte(static_cast<std::size_t>(byte + i));
    }
    return std::to_string(value);
}

} // namespace tavrino::testing
