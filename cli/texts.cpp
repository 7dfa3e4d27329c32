#include "texts.h"

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "project/project_text.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

using project::TextRow;

enum class Format { Csv, Tsv, Json };

struct TextsOptions {
    Format format = Format::Csv;
    bool formatGiven = false;
    std::optional<std::string> key;
    std::string file{project::kProjectFileName};
};

int UsageError(std::ostream& err, const std::string& message)
{
    err << "tavrino-cli: error: " << message << ".\nTry 'tavrino-cli --help'.\n";
    return kExitUsage;
}

// Returns an error message, or nothing when the arguments are good.
std::optional<std::string> ParseOptions(std::span<const std::string_view> arguments, TextsOptions& options)
{
    bool fileGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::optional<std::string_view> value;
        std::string_view name;
        for (const std::string_view option : {std::string_view("--format"), std::string_view("--get")}) {
            if (optionsEnded) {
                break;
            }
            if (argument == option) {
                if (i + 1 >= arguments.size()) {
                    return "option " + std::string(option) + " needs a value";
                }
                name = option;
                value = arguments[++i];
            } else if (argument.starts_with(option) && argument.size() > option.size() &&
                       argument[option.size()] == '=') {
                name = option;
                value = argument.substr(option.size() + 1);
            }
        }
        if (name == "--format") {
            if (*value == "csv") {
                options.format = Format::Csv;
            } else if (*value == "tsv") {
                options.format = Format::Tsv;
            } else if (*value == "json") {
                options.format = Format::Json;
            } else {
                return "unknown format '" + std::string(*value) + "'; expected csv, tsv or json";
            }
            options.formatGiven = true;
        } else if (name == "--get") {
            options.key = std::string(*value);
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return "unknown option '" + std::string(argument) + "' for texts";
        } else if (fileGiven) {
            return "texts takes one file, got '" + std::string(argument) + "' as well";
        } else {
            options.file = std::string(argument);
            fileGiven = true;
        }
    }
    if (options.key && options.formatGiven) {
        return "--get prints one value and takes no --format";
    }
    return std::nullopt;
}

void WriteRows(std::ostream& out, const std::vector<TextRow>& rows, Format format)
{
    switch (format) {
    case Format::Csv:
        out << "key,value\r\n";
        for (const TextRow& row : rows) {
            out << CsvField(row.key) << ',' << CsvField(row.value) << "\r\n";
        }
        break;
    case Format::Tsv:
        out << "key\tvalue\n";
        for (const TextRow& row : rows) {
            out << TsvField(row.key) << '\t' << TsvField(row.value) << '\n';
        }
        break;
    case Format::Json:
        out << "[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out << (i == 0 ? "\n" : ",\n") << "  {\"key\": " << JsonString(rows[i].key)
                << ", \"value\": " << JsonString(rows[i].value) << "}";
        }
        out << (rows.empty() ? "]\n" : "\n]\n");
        break;
    }
}

} // namespace

int RunTexts(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    TextsOptions options;
    if (const std::optional<std::string> error = ParseOptions(arguments, options)) {
        return UsageError(err, *error);
    }
    const project::FileBytes file = project::ReadProjectFile(options.file);
    if (file.status != project::FileBytes::Status::Ok) {
        err << "tavrino-cli: error: cannot "
            << (file.status == project::FileBytes::Status::CannotOpen ? "open" : "read") << " '"
            << options.file << "': " << file.error << ".\n";
        return kExitRejected;
    }
    const std::vector<TextRow> rows = project::ParseProjectText(file.bytes);
    if (options.key) {
        const std::optional<std::string> value = project::FindValue(rows, *options.key);
        if (!value) {
            err << "tavrino-cli: key '" << *options.key << "' not found in '" << options.file << "'";
            // Stored keys keep the blank that ends them.
            if (project::FindValue(rows, *options.key + ' ')) {
                err << "; keys end with their blank: '" << *options.key << " '";
            }
            err << ".\n";
            return kExitRejected;
        }
        out << *value << '\n';
    } else {
        WriteRows(out, rows, options.format);
    }
    out.flush();
    if (!out) {
        err << "tavrino-cli: error: could not write the output.\n";
        return kExitRejected;
    }
    return kExitOk;
}

} // namespace tavrino::cli
