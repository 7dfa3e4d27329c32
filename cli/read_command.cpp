/*
 * Fetches the panel block from a PLC into a byte buffer and prints a table worked out from that
 * buffer alone. RunRead settles the endpoint, the choice of entries and the output format before
 * it connects, so a usage error causes no network traffic. The link is closed before the first row
 * goes out, so slow output does not hold the connection open. WritePanelValues knows nothing of
 * the link: it takes entries and an image and writes one row for each entry.
 */
#include "read_command.h"

#include <array>
#include <string>
#include <vector>

#include "arguments.h"
#include "exit_status.h"
#include "live/plc_link.h"
#include "plc_options.h"

namespace tavrino::cli {
namespace {

constexpr std::string_view kReadHelp =
    R"(Reads DB59 from a running PLC once and prints every panel item with its
value, in the order of map. Columns: screen, item, address, value,
meaning; a bit is 0 or 1, a byte, word or double word its unsigned
decimal value. --all adds every named area of DB59 that holds no item
(screen empty; an area longer than a double word as an ANY pointer with
its bytes in hexadecimal). DB59's 4344 bytes take 10 requests at a PDU
of 480 bytes, 20 at 240; each request is answered at one point of the
PLC's cycle, but the values of two requests are not one instant of the
PLC. Every answer is checked against its request: a malformed one is an
error that says what was wrong, never a value. Only reads: nothing is ever
written to the PLC. Exit status 3 when the PLC cannot be read (refused,
no answer, no DB59, DB59 too short, access denied, an answer that does
not match its request), with the reason.
--excel      CSV for a spreadsheet: UTF-8 with a byte-order mark, ';'
             between cells, CRLF line ends
)";

// WritePanelValues fills the cells in this order, so a change here needs the same change in its
// loop.
constexpr std::array<std::string_view, 5> kColumns{"screen", "item", "address", "value", "meaning"};

int RunRead(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
            std::ostream& err)
{
    TableFormatOption format;
    live::PlcEndpoint endpoint;
    bool all = false;
    bool haveHost = false;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        // The first of the three that accepts the argument ends the test, and only what all of
        // them decline reaches the checks for --all, unknown options and the operand.
        if (args.EndsOptions() || format.Read(args) || ReadPlcOption(args, endpoint)) {
            continue;
        }
        if (args.Flag("--all")) {
            all = true;
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for read");
        } else if (haveHost) {
            throw UsageError("read takes one PLC, got '" + std::string(argument) + "' as well");
        } else {
            ReadPlcOperand(argument, endpoint);
            haveHost = true;
        }
    }
    // Checked after the loop because the operand may stand before, between or after the options.
    if (!haveHost) {
        throw UsageError("read needs the PLC's HOST[:PORT]");
    }
    const OutputFormat outputFormat = format.Format(OutputFormat::Csv);

    live::PlcLink link;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(live::PanelBlockBytes()));
    std::optional<live::LinkError> error = link.Connect(endpoint);
    if (!error) {
        error = link.ReadPanelBlock(image);
    }
    // Runs after a failed connect or read as well as after success, which is why the error is
    // looked at only afterwards.
    link.Disconnect();
    if (error) {
        err << kProgram << ": error: " << error->text << ".\n";
        return kExitPlcUnreadable;
    }
    WritePanelValues(out, live::LiveEntries(all), image, outputFormat);
    return FlushOutput(out, err) ? kExitOk : kExitRejected;
}

} // namespace

void WritePanelValues(std::ostream& out, std::span<const live::LiveEntry> entries,
                      std::span<const std::uint8_t> image, OutputFormat format)
{
    RecordWriter writer(out, format, kColumns);
    for (const live::LiveEntry& entry : entries) {
        writer.Text(entry.screen);
        writer.Text(entry.item);
        writer.Text(entry.address);
        // A JSON number where the value is one; an area's bytes are text.
        if (const std::optional<std::uint32_t> value = live::NumericValue(image, entry.bits)) {
            // The condition tests whether there is a number, not whether it is nonzero, so a bit
            // that is 0 is still written as the number 0.
            writer.Number(*value);
        } else {
            writer.Text(live::ValueText(image, entry.bits));
        }
        writer.Text(entry.meaning);
        writer.EndRow();
    }
    writer.EndDocument();
    writer.Flush();
}

// A const at namespace scope is local to its source file by default; the extern declaration in the
// included header is what lets other files link to this one.
const Command kReadCommand{
    "read",
    "HOST[:PORT] [--rack N] [--slot N] [--timeout MS] [--all] [--format csv|tsv|json] [--excel]",
    "Read DB59 from a running PLC and print every panel item with its value",
    kReadHelp,
    RunRead,
};

} // namespace tavrino::cli
