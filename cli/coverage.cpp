#include "coverage.h"

#include <string>
#include <vector>

#include "arguments.h"
#include "core/panel_catalogue.h"
#include "exit_status.h"
#include "output.h"
#include "program_sources.h"
#include "reports.h"
#include "table_options.h"
#include "tag_rows.h"

namespace tavrino::cli {
namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kCoverageHelp =
    R"~(Holds the tag tables and PLC program sources FILE... (- for standard
input), in any mix, against the addresses that map lists and prints one
row per finding. A FILE is a program source when its content is STL or
SCL (read as xref reads it, a folder too), else a tag table.
  uncovered      a panel item that no tag and no access covers
  unused         a DB59 tag or access that addresses nothing that
                 identify names (an area the panel sends or shows
                 without an item, such as DB59.DBX78.0, is used)
  partial        a tag or access over a panel item that the tags and
                 accesses together cover only in part, such as a byte
                 over half of the word DB59.DBW79; one row per tag
  written-twice  a bit assigned in more than one place with STL's =
                 or as the target of an SCL := outside IF, CASE and
                 the loops (S and R are not counted), unless all its
                 assignments are in one block and none can reach
                 another there (the two sides of an if/else); one row
                 per place
  panel-input-written
                 a bit that the panel sends (its meaning ends
                 "(QXB->SPS)" or "(QXB->KST)") set by the program with
                 =, S or an SCL := of anything but FALSE; a reset, the
                 usual acknowledgement, is not listed
  unresolved     an access that might reach DB59 but cannot be placed
The tags and accesses cover an item together when they span all of the
item's bits; a byte, word or double word covers every bit of its bytes,
a range every bit inside it (%DB59.DBX262.0:BOOL[256] covers the 256
faults, DB59.DBB79 and DB59.DBB80 the word DB59.DBW79).
Columns: finding, screen, item, address, setup_line (of the panel
item), file (only when a program source or more than one FILE is
given), tag_line (the line in FILE), tag_address (in STEP 7 notation, a
range as its ANY pointer), reason (only when a program source is given:
why an access is unresolved, the meaning of the panel input written).
Default: CSV (RFC 4180, CRLF line ends); json writes {"findings":
[...], "summary": {...}}. A summary line with the counts goes to
standard error; with a program source it also counts the bits written
twice, the writes to panel inputs and the unresolved accesses.
--db59 NAME  as for xref
--excel      CSV for a spreadsheet: UTF-8 with a byte-order mark, ';'
             between cells, CRLF line ends
)~";

} // namespace

int RunCoverage(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    TableOptions options;
    TableFormatOption formatOption;
    std::string symbol;
    std::vector<std::string_view> operands;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        if (args.EndsOptions() || ReadTableOption(args, options) || formatOption.Read(args) ||
            ReadPanelSymbolOption(args, symbol)) {
            continue;
        }
        if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for coverage");
        } else {
            operands.push_back(argument);
        }
    }
    if (operands.empty()) {
        throw UsageError("coverage needs a FILE, or - for standard input");
    }
    CheckStandardInputOnce(operands, "coverage");
    const OutputFormat format = formatOption.Format(OutputFormat::Csv);

    ProgramFiles files(operands, in);
    const std::span<const std::string_view> names = files.Names();
    if (!files.AllOpen(err)) {
        return kExitUsage;
    }
    const plc::ReaderOptions sourceOptions = files.OptionsFor(symbol, err);
    FileTags read;
    try {
        read = ReadTags(files, names, sourceOptions, options, err);
    } catch (const TableError& error) {
        err << kProgram << ": error: " << error.what() << ".\n";
        return kExitUsage;
    }

    const CoverageReport report =
        CheckCoverage(Catalogue().Items(), Catalogue().Ranges(), read.tags, read.unresolved);
    // Tag tables alone keep the columns and the summary they always had:
    // only program sources give reasons and the program's findings.
    const bool fileColumn = read.sources || names.size() > 1;
    WriteCoverage(out, report, format, fileColumn ? names : std::span<const std::string_view>(),
                  read.sources);
    if (!FlushOutput(out, err)) {
        return kExitUsage;
    }
    err << kProgram << ": " << CoverageSummary(report, read.sources) << ".\n";
    // A row that could not be read may be the tag of an item reported as
    // uncovered, or hide one that is: the table was not fully checked.
    return report.covered == report.items && !read.unreadableRow ? kExitOk : kExitRejected;
}

const Command kCoverageCommand{
    "coverage",
    "[TABLE OPTIONS] [--format csv|tsv|json] [--excel] [--db59 NAME] FILE...",
    "Hold tag tables and program sources against the panel",
    kCoverageHelp,
    RunCoverage,
};

} // namespace tavrino::cli
