// tavrino-cli identify: the meaning of each address of the arguments, or of
// each line of standard input, answered as the line arrives.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// `arguments` follow the word "identify". Returns the exit status.
int RunIdentify(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err);

// The entry of identify in the table of commands.
extern const Command kIdentifyCommand;

} // namespace tavrino::cli
