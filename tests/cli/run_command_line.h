// Runs the command line in-process on a given standard input.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace tavrino::cli {

struct CommandResult {
    int status = 0;
    std::string out;
    std::string err;
};

inline CommandResult RunWith(std::vector<std::string_view> arguments, std::string input = {})
{
    std::istringstream in(std::move(input));
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace tavrino::cli
