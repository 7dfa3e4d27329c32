// The path of the element of a laid-out block that is exactly an address:
// how a test names what lies at an address. The program walks the elements
// in address order instead (core/db59_declaration.cpp), so this stays here.
#pragma once

#include <optional>
#include <string>

#include "s7/layout.h"

namespace tavrino::s7 {

// Same first bit, same width; none when no element is exactly `address`.
inline std::optional<std::string> PathAt(const BlockLayout& layout, const DataAddress& address)
{
    std::optional<std::string> path;
    layout.ForEachElement([&](const Placement& element) {
        if (!path && element.address == address) {
            path = element.path;
        }
    });
    return path;
}

} // namespace tavrino::s7
