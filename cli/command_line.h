// The command line of tavrino-cli, apart from the process: main hands over
// the arguments and the three standard streams.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"
#include "exit_status.h"

namespace tavrino::cli {

// The commands in the order of --help.
std::span<const Command* const> Commands();

// `arguments` excludes the program name. Returns the exit status.
int RunCommandLine(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                   std::ostream& err);

} // namespace tavrino::cli
