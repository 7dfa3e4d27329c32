// tavrino-cli annotate: a tag table written back with two columns appended,
// the canonical DB59 address of each row and its meaning (reports.h).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// `arguments` follow the word "annotate". Returns the exit status.
int RunAnnotate(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err);

// The entry of annotate in the table of commands.
extern const Command kAnnotateCommand;

} // namespace tavrino::cli
