#include "texts.h"

#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "exit_status.h"
#include "output.h"
#include "project/project_text.h"
#include "reports.h"

namespace tavrino::cli {
namespace {

using project::TextRow;

struct TextsOptions {
    OutputFormat format = OutputFormat::Csv;
    std::optional<std::string> key;
    std::string file{project::kProjectFileName};
};

TextsOptions ReadOptions(std::span<const std::string_view> arguments)
{
    TextsOptions options;
    TableFormatOption format;
    bool fileGiven = false;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions() || format.Read(args)) {
            continue;
        }
        if (args.Value("--get", value)) {
            options.key = std::string(value);
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for texts");
        } else if (fileGiven) {
            throw UsageError("texts takes one file, got '" + std::string(argument) + "' as well");
        } else {
            options.file = std::string(argument);
            fileGiven = true;
        }
    }
    if (options.key && format.Given()) {
        throw UsageError("--get prints one value and takes no --format or --excel");
    }
    options.format = format.Format(OutputFormat::Csv);
    return options;
}

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kTextsHelp =
    R"(Prints the entries of a project text file (FILE, by default N1.txt in
the working directory; Windows-1252), one row each: the key up to and
including its first blank, and the value between the line's first and
last double quote. Columns: key, value. Default: CSV.
--get KEY  prints only the value of the first entry whose key is KEY,
           its blank included ('K1 '); exit status 1 when none is.
--excel    CSV for a spreadsheet: UTF-8 with a byte-order mark, ';'
           between cells, CRLF line ends
)";

} // namespace

int RunTexts(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
             std::ostream& err)
{
    const TextsOptions options = ReadOptions(arguments);
    const project::FileBytes file = project::ReadProjectFile(options.file);
    if (file.status != project::FileBytes::Status::Ok) {
        err << kProgram << ": error: cannot "
            << (file.status == project::FileBytes::Status::CannotOpen ? "open" : "read") << " '"
            << options.file << "': " << file.error << ".\n";
        return kExitRejected;
    }
    const std::vector<TextRow> rows = project::ParseProjectText(file.bytes);
    if (options.key) {
        const std::optional<std::string> value = project::FindValue(rows, *options.key);
        if (!value) {
            err << kProgram << ": key '" << *options.key << "' not found in '" << options.file << "'";
            // Stored keys keep the blank that ends them.
            if (project::FindValue(rows, *options.key + ' ')) {
                err << "; keys end with their blank: '" << *options.key << " '";
            }
            err << ".\n";
            return kExitRejected;
        }
        out << *value << '\n';
    } else {
        WriteTexts(out, rows, options.format);
    }
    if (!FlushOutput(out, err)) {
        return kExitRejected;
    }
    return kExitOk;
}

const Command kTextsCommand{
    "texts",
    "[--format csv|tsv|json] [--excel] [--get KEY] [FILE]",
    "List the entries of a project text file",
    kTextsHelp,
    RunTexts,
};

} // namespace tavrino::cli
