// tavrino-cli map: every item of the panel catalogue, one row each, in
// screen order (the rows: reports.h).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// `arguments` follow the word "map". Returns the exit status.
int RunMap(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
           std::ostream& err);

// The entry of map in the table of commands.
extern const Command kMapCommand;

} // namespace tavrino::cli
