// What xref and coverage share when they read PLC program sources: the
// --db59 option, the inputs opened by name or as standard input, and the
// resolver of DB59's members.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "arguments.h"
#include "plc/symbol_resolver.h"

namespace tavrino::cli {

// Enough of a file's start to tell a program source from a tag table.
inline constexpr std::size_t kSourceHead = 64 * 1024;

// After ArgumentReader::Next(): true when the argument was `--db59 NAME`,
// now stored in `symbol` without surrounding double quotes. Throws
// UsageError for an empty NAME.
bool ReadPanelSymbolOption(ArgumentReader& args, std::string& symbol);

// Throws UsageError when "-" stands more than once among the operands:
// standard input can be read once.
void CheckStandardInputOnce(std::span<const std::string_view> operands, std::string_view command);

// "tags.csv", or "(standard input)" for "-": the name in messages.
std::string InputName(std::string_view operand);

// The stream of an operand: `in` for "-", else the file opened into `file`.
// Nullptr when the file cannot be opened, with the reason in `error`
// ("cannot open 'x.awl': No such file or directory").
std::istream* OpenInput(std::string_view operand, std::istream& in, std::ifstream& file, std::string& error);

// The members of DB59 laid out from its declaration among `files`, for the
// symbolic accesses ("NAME".Member, DB59.Member); empty when there is none.
plc::SymbolResolver PanelMemberResolver(std::span<const std::string_view> files, std::string_view symbol);

} // namespace tavrino::cli
