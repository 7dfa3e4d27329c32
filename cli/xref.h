// tavrino-cli xref: every access of a PLC program to DB59, one row each, in
// file and line order, with the panel items it covers. The sources are
// streamed: rows are written as they are found (the rows: reports.h).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// `arguments` follow the word "xref". Returns 0 when every FILE was read, 1
// when one is no program source or could not be read or the output could not
// be written, 2 for a usage error or a FILE that cannot be opened.
int RunXref(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
            std::ostream& err);

// The entry of xref in the table of commands.
extern const Command kXrefCommand;

} // namespace tavrino::cli
