// tavrino-cli texts: the entries of a project text file, or the value of
// one key, as the window's hidden project reader would hold them.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// `arguments` follow the command name. Returns the exit status: 1 when the
// file cannot be read, the key is not found or the output cannot be
// written, 2 for a usage error.
int RunTexts(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err);

// The entry of texts in the table of commands.
extern const Command kTextsCommand;

} // namespace tavrino::cli
