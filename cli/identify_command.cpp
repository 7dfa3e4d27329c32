#include "identify_command.h"

#include <string>
#include <vector>

#include "arguments.h"
#include "exit_status.h"
#include "line_input.h"
#include "output.h"
#include "reports.h"

namespace tavrino::cli {
namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kIdentifyHelp =
    R"(Prints the meaning of each ADDRESS, or of each line of standard input
when no ADDRESS is given. Standard input is answered line by line as
it arrives (tail -f list | tavrino-cli identify answers each new
line); blank lines are skipped, CR LF line ends and a UTF-8 byte-order
mark are accepted.
An ADDRESS is either what the window's identify panel takes (88.5, 89
for 89.0, 087.4, $57.4, x57.4) or a full DB59 address or range in one
of the spellings under "Address spellings" below. Strings are refused
(DB59,S7.10, :STRING, DB59.7,s). An input that starts with another S7
area or data block (M10.0, %I0.0, DB60.DBX1.0, P#M10.0 BYTE 4) is
rejected as not DB59; any other input goes the identify panel's way.
A byte, word, double word or range gets the distinct meanings of all
bits it covers in address order, joined by "; "; bits that no rule
names are left out, and "unbekannt" stands only when no bit is named.
--format tsv   (default) one line per input: the STEP 7 address (a
               range as its ANY pointer), a tab and the meaning; for a
               rejected input "-", a tab and the reason. Panel input
               keeps the panel's German messages; a panel byte outside
               the block (-5.0) keeps the panel's meaning and shows "-"
               as its address.
--format csv   a header row input,address,meaning,error and one row
               per input (RFC 4180, CRLF line ends)
--format json  one JSON array of objects with the keys input, address,
               meaning and error (null where they do not apply)
--json         the same as --format json
--excel        CSV for a spreadsheet: UTF-8 with a byte-order mark,
               ';' between cells, CRLF line ends
)";

} // namespace

int RunIdentify(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    TableFormatOption formatOption(OutputFormat::Tsv);
    std::vector<std::string_view> inputs;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        if (args.EndsOptions()) {
            continue;
        }
        if (args.Flag("--json")) {
            formatOption.Select(OutputFormat::Json);
        } else if (formatOption.Read(args)) {
            continue;
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for identify");
        } else {
            inputs.push_back(argument);
        }
    }

    const OutputFormat format = formatOption.Format(OutputFormat::Tsv);
    IdentifyAnswers writer(out, format);
    bool written = true;
    if (!inputs.empty()) {
        for (const std::string_view input : inputs) {
            writer.Answer(input);
        }
    } else {
        ForEachLineAsItArrives(
            in, [&writer](std::string_view line) { writer.Answer(line); },
            [&]() { return written = writer.Flush(); });
        if (in.bad()) {
            writer.Flush();
            err << kProgram << ": error: could not read standard input.\n";
            return kExitRejected;
        }
    }
    writer.EndDocument();
    if (!written || !writer.Flush()) {
        ReportUnwrittenOutput(err);
        return kExitRejected;
    }
    if (writer.Rejected() > 0) {
        err << kProgram << ": ";
        if (writer.Count() == 1) {
            err << "the address was not understood.\n";
        } else {
            err << writer.Rejected() << " of the " << writer.Count() << " addresses "
                << (writer.Rejected() == 1 ? "was" : "were") << " not understood.\n";
        }
        return kExitRejected;
    }
    return kExitOk;
}

const Command kIdentifyCommand{
    "identify",
    "[--format tsv|csv|json] [--excel] [ADDRESS...]",
    "Print the meaning of DB59 addresses, from the arguments or standard input",
    kIdentifyHelp,
    RunIdentify,
};

} // namespace tavrino::cli
