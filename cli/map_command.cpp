#include "map_command.h"

#include <array>

#include "exit_status.h"

namespace tavrino::cli {
namespace {

constexpr std::array<std::string_view, 6> kColumns{"screen", "item",       "address",
                                                   "type",   "setup_line", "meaning"};

} // namespace

void WriteMap(std::ostream& out, std::span<const PanelItem> items, OutputFormat format, s7::Notation notation)
{
    RecordWriter writer(out, format, kColumns);
    std::string address;
    for (const PanelItem& item : items) {
        writer.Text(item.screen);
        writer.Text(item.name);
        address.clear();
        s7::AppendAddressText(address, item.address, notation);
        writer.Text(address);
        writer.Text(s7::TypeName(item.address.width));
        if (item.setupLine) {
            writer.Number(*item.setupLine);
        } else {
            writer.Null();
        }
        writer.Text(item.meaning);
        writer.EndRow();
    }
    writer.EndDocument();
    writer.Flush();
}

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kMapHelp = R"(Prints every address that the window's screens show, one row each, in
screen order: setup screen 1 (each group's 16 functions, then that
group's pointer), faults, messages, switch-on conditions, cycle types,
workpiece status, workpiece counters and the setup-line word DB59.DBW79.
Columns: screen, item, address, type, setup_line, meaning (as identify
names the address). Default: CSV (RFC 4180, CRLF line ends), STEP 7
notation; tia writes %DB59.DBX130.0.
)";

int RunMap(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
           std::ostream& err)
{
    OutputFormat format = OutputFormat::Csv;
    s7::Notation notation = s7::Notation::Step7;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions() || ReadFormatOption(args, format, OutputFormat::Csv)) {
            continue;
        }
        if (args.Value("--notation", value)) {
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
    WriteMap(out, Catalogue().Items(), format, notation);
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitRejected;
    }
    return kExitOk;
}

const Command kMapCommand{
    "map",
    "[--format csv|tsv|json] [--notation step7|tia]",
    "List every address that the screens of the panel show",
    kMapHelp,
    RunMap,
};

} // namespace tavrino::cli
