// tavrino-cli source: the declaration of DB59 (core/db59_declaration.h) as
// a STEP 7 STL source or a TIA Portal external source
// (plc/declaration_writer.h), with a name for every panel item at the
// address the panel uses.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"

namespace tavrino::cli {

// The name the block gets without --name.
inline constexpr std::string_view kDefaultBlockName = "QXB";

// `arguments` follow the word "source". Returns the exit status: 1 when the
// output cannot be written, 2 for a usage error.
int RunSource(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
              std::ostream& err);

// The entry of source in the table of commands.
extern const Command kSourceCommand;

} // namespace tavrino::cli
