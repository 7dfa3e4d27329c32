#include "identify_command.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "core/identify.h"
#include "exit_status.h"
#include "output.h"

namespace tavrino::cli {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// TSV answers each input with a line of its own: the address (or "-") and
// the meaning (or the reason for the rejection), without a header.
constexpr std::array<std::string_view, 2> kTsvColumns{"address", "answer"};
constexpr std::array<std::string_view, 4> kColumns{"input", "address", "meaning", "error"};

// The answers, through the record writer, which writes them in large blocks
// so that a long list costs few writes; Flush hands everything to the stream.
class AnswerWriter {
public:
    AnswerWriter(std::ostream& out, OutputFormat format)
        : format_(format),
          writer_(out, format,
                  format == OutputFormat::Tsv ? std::span<const std::string_view>(kTsvColumns)
                                              : std::span<const std::string_view>(kColumns),
                  {.header = format != OutputFormat::Tsv})
    {}

    void Answer(std::string_view input)
    {
        Identify(input, id_);
        if (id_.rejected) {
            ++rejected_;
        }
        address_.clear();
        id_.AppendStep7Text(address_);
        if (format_ == OutputFormat::Tsv) {
            writer_.Text(id_.NamesData() ? std::string_view(address_) : "-");
            writer_.Text(id_.rejected ? id_.error : id_.meaning);
        } else {
            writer_.Text(input);
            if (id_.NamesData()) {
                writer_.Text(address_);
            } else {
                writer_.Null();
            }
            Optional(!id_.rejected, id_.meaning);
            Optional(id_.rejected, id_.error);
        }
        writer_.EndRow();
    }

    void EndDocument()
    {
        writer_.EndDocument();
    }

    // False when the output can no longer be written.
    bool Flush()
    {
        return writer_.Flush();
    }

    std::size_t Count() const
    {
        return writer_.Rows();
    }
    std::size_t Rejected() const
    {
        return rejected_;
    }

private:
    void Optional(bool applies, std::string_view text)
    {
        if (applies) {
            writer_.Text(text);
        } else {
            writer_.Null();
        }
    }

    OutputFormat format_;
    RecordWriter writer_;
    Identification id_; // reused, so that its strings keep their capacity
    std::string address_;
    std::size_t rejected_ = 0;
};

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Hands each line of `in` to `answer` as soon as it has arrived, without its
// line end (LF or CR LF); blank lines are skipped, and a UTF-8 byte-order
// mark before the first line too. Before it waits for more input it calls
// `idle`, which returns false to stop. Holds no more than one block and the
// line in progress, however long the input.
template <typename Answer, typename Idle> void ForEachLine(std::istream& in, Answer answer, Idle idle)
{
    std::array<char, 64 * 1024> block;
    std::string partial;
    bool firstLine = true;
    const auto deliver = [&](std::string_view line) {
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(kUtf8ByteOrderMark)) {
                line.remove_prefix(kUtf8ByteOrderMark.size());
            }
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!IsBlankLine(line)) {
            answer(line);
        }
    };
    for (;;) {
        // in_avail() counts what is buffered and what the system reports as
        // waiting; when that is nothing, the next read may block.
        if (in.rdbuf()->in_avail() <= 0) {
            if (!idle()) {
                return;
            }
            if (std::istream::traits_type::eq_int_type(in.peek(), std::istream::traits_type::eof())) {
                break;
            }
        }
        std::streamsize got = in.readsome(block.data(), static_cast<std::streamsize>(block.size()));
        if (got <= 0) {
            // A stream buffer that cannot say what is waiting: one byte.
            if (!in.get(block[0])) {
                break;
            }
            got = 1;
        }
        std::string_view data(block.data(), static_cast<std::size_t>(got));
        while (!data.empty()) {
            const void* found = std::memchr(data.data(), '\n', data.size());
            if (found == nullptr) {
                partial.append(data);
                break;
            }
            const std::size_t length =
                static_cast<std::size_t>(static_cast<const char*>(found) - data.data());
            if (partial.empty()) {
                deliver(data.substr(0, length));
            } else {
                partial.append(data.substr(0, length));
                deliver(partial);
                partial.clear();
            }
            data.remove_prefix(length + 1);
        }
    }
    if (!partial.empty()) {
        deliver(partial);
    }
}

} // namespace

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
)";

int RunIdentify(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    OutputFormat format = OutputFormat::Tsv;
    std::vector<std::string_view> inputs;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        if (args.EndsOptions()) {
            continue;
        }
        if (args.Flag("--json")) {
            format = OutputFormat::Json;
        } else if (ReadFormatOption(args, format, OutputFormat::Tsv)) {
            continue;
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for identify");
        } else {
            inputs.push_back(argument);
        }
    }

    AnswerWriter writer(out, format);
    bool written = true;
    if (!inputs.empty()) {
        for (const std::string_view input : inputs) {
            writer.Answer(input);
        }
    } else {
        ForEachLine(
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
        err << kProgram << ": error: could not write the output.\n";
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
    "[--format tsv|csv|json] [ADDRESS...]",
    "Print the meaning of DB59 addresses, from the arguments or standard input",
    kIdentifyHelp,
    RunIdentify,
};

} // namespace tavrino::cli
