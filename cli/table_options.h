// The options that name how a tag table is written: --delimiter,
// --encoding and --column, shared by the commands that read tag tables.
#pragma once

#include <optional>
#include <string_view>

#include "arguments.h"
#include "tag_table.h"

namespace tavrino::cli {

// Parses a --delimiter value: ",", ";", "tab" or a tab character.
std::optional<char> ParseDelimiter(std::string_view text);
// Parses an --encoding value: utf-8 (utf8) or windows-1252 (cp1252).
std::optional<TableEncoding> ParseEncoding(std::string_view text);

// After ArgumentReader::Next(): true when the argument was one of the
// options --delimiter, --encoding or --column, now stored in `options`.
// Throws UsageError for a value it does not know.
bool ReadTableOption(ArgumentReader& args, TableOptions& options);

} // namespace tavrino::cli
