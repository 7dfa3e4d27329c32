// tavrino-cli texts: the entries of a project text file, or the value of
// one key, as the window's hidden project reader would hold them.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace tavrino::cli {

// `arguments` follow the command name. Returns the exit status: 1 when the
// file cannot be read, the key is not found or the output cannot be
// written, 2 for a usage error.
int RunTexts(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace tavrino::cli
