// tavrino-cli source: the declaration of DB59 as a STEP 7 STL source or a
// TIA Portal external source, with a name for every panel item at the
// address the panel uses.
//
// The declaration is computed from the panel catalogue: the items of a kind
// become a STRUCT or ARRAY where they repeat regularly and that fits the
// layout rules of a standard block without padding, else one member each;
// the named areas without items become members of their size; the bytes and
// bits between them become Reserve_* members. Every bit from DB59.DBX0.0 to
// the last named byte is declared by exactly one member, so that no member
// depends on padding that another tool might place differently.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "core/panel_catalogue.h"
#include "s7/declaration.h"

namespace tavrino::cli {

enum class SourceDialect { Step7, Tia };

// The members of DB59 and where each catalogue entry stands among them.
struct Db59Declaration {
    std::vector<s7::Member> members; // in address order
    // For each item of the catalogue, in its order: the path of its member,
    // or the paths of its bytes when it is a word or double word at an odd
    // byte (DB59.DBW79), in address order.
    std::vector<std::vector<std::string>> itemPaths;
    // For each range of the catalogue, in its order: the paths of the
    // members that together hold it, in address order.
    std::vector<std::vector<std::string>> rangePaths;
};

// Throws std::logic_error when the catalogue cannot be declared (two entries
// on one bit); the catalogue that the program carries can be.
Db59Declaration DeclareDb59(const PanelCatalogue& catalogue);

// The name the block gets without --name.
inline constexpr std::string_view kDefaultBlockName = "QXB";

// Why `name` cannot be the block's symbol in `dialect`, empty when it can.
std::string BlockNameProblem(std::string_view name, SourceDialect dialect);

// The source text; `name` is the block's symbol (TIA: DATA_BLOCK "name";
// STEP 7: the title, the block stays DB 59).
void WriteSource(std::ostream& out, const Db59Declaration& declaration, SourceDialect dialect,
                 std::string_view name);

// `arguments` follow the word "source". Returns the exit status: 1 when the
// output cannot be written, 2 for a usage error.
int RunSource(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
              std::ostream& err);

// The entry of source in the table of commands.
extern const Command kSourceCommand;

} // namespace tavrino::cli
