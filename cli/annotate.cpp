#include "annotate.h"

#include <string>

#include "arguments.h"
#include "exit_status.h"
#include "output.h"
#include "reports.h"
#include "table_options.h"
#include "tag_table.h"

namespace tavrino::cli {
namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kAnnotateHelp =
    R"(Writes the tag table FILE (- for standard input) with two columns
appended: "DB59 address", the STEP 7 address of the row's address
cell (a range as its ANY pointer, P#DB59.DBX262.0 BOOL 256), and "DB59
meaning", its meaning as identify names it. Everything else stays as
it was, byte for byte: cells, quoting, separators, line ends, a
byte-order mark, a missing final line break. A row of another
data block or area, or with an empty address cell, gets two empty
cells; a row whose address cannot be read is reported on standard
error with its line number and kept, with two empty cells.
)";

} // namespace

int RunAnnotate(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    TableOptions options;
    std::vector<std::string_view> operands;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        if (args.EndsOptions() || ReadTableOption(args, options)) {
            continue;
        }
        if (argument == "--excel") {
            // The table goes back in its own delimiter and encoding, which
            // the PLC project that exported it reads back.
            throw UsageError("annotate writes the table back as it came; --excel does not apply");
        }
        if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for annotate");
        }
        operands.push_back(argument);
    }
    if (operands.size() != 1) {
        throw UsageError(operands.empty() ? "annotate needs a FILE, or - for standard input"
                                          : "annotate takes one FILE");
    }

    std::size_t problems = 0;
    try {
        problems = WriteAnnotated(out, err, TagTable::Load(operands.front(), in, options), options.column);
    } catch (const TableError& error) {
        err << kProgram << ": error: " << error.what() << ".\n";
        return kExitUsage;
    }
    if (!FlushOutput(out, err)) {
        return kExitRejected;
    }
    if (problems > 0) {
        err << kProgram << ": " << problems << (problems == 1 ? " row was" : " rows were")
            << " not understood and kept without a DB59 address.\n";
        return kExitRejected;
    }
    return kExitOk;
}

const Command kAnnotateCommand{
    "annotate",
    "[TABLE OPTIONS] FILE",
    "Append the DB59 address and meaning to each row of a tag table",
    kAnnotateHelp,
    RunAnnotate,
};

} // namespace tavrino::cli
