// tavrino-cli map: every item of the panel catalogue, one row each, in
// screen order.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "command.h"
#include "core/panel_catalogue.h"
#include "output.h"

namespace tavrino::cli {

// Columns screen, item, address, type, setup_line (a JSON number or null)
// and meaning.
void WriteMap(std::ostream& out, std::span<const PanelItem> items, OutputFormat format,
              s7::Notation notation);

// `arguments` follow the word "map". Returns the exit status.
int RunMap(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
           std::ostream& err);

// The entry of map in the table of commands.
extern const Command kMapCommand;

} // namespace tavrino::cli
