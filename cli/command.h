// A command of tavrino-cli as data: its name, what --help and --commands say
// of it, and the function that runs it. Each command's file defines its
// entry beside its code; the dispatcher's table lists the entries, and
// dispatch, --help and --commands (which the bash completion asks) all read
// that one table.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace tavrino::cli {

// `arguments` follow the command's name. Returns the exit status; throws
// UsageError for a wrong command line. Every command gets standard input,
// whether it reads it or not, so that all run the same way.
using RunCommand = int (*)(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                           std::ostream& err);

struct Command {
    std::string_view name;     // identify
    std::string_view synopsis; // what follows the name in --help: [--format tsv|csv|json] [ADDRESS...]
    std::string_view summary;  // one line for --commands, without a final point
    // The long help, one or more lines each ending in a line break, as --help
    // shows them but without the six blanks it indents them by.
    std::string_view help;
    RunCommand run;
};

} // namespace tavrino::cli
