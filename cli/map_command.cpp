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
    writer.Finish();
    writer.Flush();
}

int RunMap(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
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

} // namespace tavrino::cli
