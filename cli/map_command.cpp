#include "map_command.h"

#include <string>

#include "arguments.h"
#include "core/db59_declaration.h"
#include "core/panel_catalogue.h"
#include "exit_status.h"
#include "output.h"
#include "reports.h"

namespace tavrino::cli {
namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kMapHelp = R"(Prints every address that the window's screens show, one row each, in
screen order: setup screen 1 (each group's 16 functions, then that
group's pointer), faults, messages, switch-on conditions, cycle types,
workpiece status, workpiece counters and the setup-line word DB59.DBW79.
Columns: screen, item, address, type, setup_line, meaning (as identify
names the address). Default: CSV (RFC 4180, CRLF line ends), STEP 7
notation; tia writes %DB59.DBX130.0.
--member     adds a column member: the item's member path in the
             declaration that source writes, the same in both dialects
             (Endlagen.Gruppe[3].F03_Minus, Stoerungen[37]); the word
             DB59.DBW79, declared as its two bytes, names both, joined
             by "; "
--excel      CSV for a spreadsheet: UTF-8 with a byte-order mark, ';'
             between cells, CRLF line ends
)";

} // namespace

int RunMap(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
           std::ostream& err)
{
    TableFormatOption format;
    s7::Notation notation = s7::Notation::Step7;
    bool member = false;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions() || format.Read(args)) {
            continue;
        }
        if (args.Flag("--member")) {
            member = true;
        } else if (args.Value("--notation", value)) {
            if (value == "step7") {
                notation = s7::Notation::Step7;
            } else if (value == "tia") {
                notation = s7::Notation::Tia;
            } else {
                throw UsageError("unknown notation '" + std::string(value) + "'; expected step7 or tia");
            }
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for map");
        } else {
            throw UsageError("map takes no operand, got '" + std::string(argument) + "'");
        }
    }
    const OutputFormat outputFormat = format.Format(OutputFormat::Csv);
    if (member) {
        const Db59Declaration declaration = DeclareDb59(Catalogue());
        WriteMap(out, Catalogue().Items(), outputFormat, notation, declaration.itemPaths);
    } else {
        WriteMap(out, Catalogue().Items(), outputFormat, notation);
    }
    if (!FlushOutput(out, err)) {
        return kExitRejected;
    }
    return kExitOk;
}

const Command kMapCommand{
    "map",
    "[--format csv|tsv|json] [--excel] [--notation step7|tia] [--member]",
    "List every address that the screens of the panel show",
    kMapHelp,
    RunMap,
};

} // namespace tavrino::cli
