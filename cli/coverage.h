// tavrino-cli coverage: tag tables and PLC program sources held against the
// panel's map (core/panel_coverage.h).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// `arguments` follow the word "coverage". Returns 0 when every panel item is
// covered and every row was read, 1 when some item is not covered or some row
// could not be read, 2 for a usage error or an unusable table.
int RunCoverage(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err);

// The entry of coverage in the table of commands.
extern const Command kCoverageCommand;

} // namespace tavrino::cli
