#include "table_options.h"

#include <string>

#include "csv.h"
#include "s7/characters.h"

namespace tavrino::cli {

std::optional<char> ParseDelimiter(std::string_view text)
{
    if (text == "," || text == ";" || text == "\t") {
        return text.front();
    }
    if (text == "tab") {
        return '\t';
    }
    return std::nullopt;
}

std::optional<TableEncoding> ParseEncoding(std::string_view text)
{
    if (s7::EqualsIgnoringCase(text, "utf-8") || s7::EqualsIgnoringCase(text, "utf8")) {
        return TableEncoding::Utf8;
    }
    if (s7::EqualsIgnoringCase(text, "windows-1252") || s7::EqualsIgnoringCase(text, "cp1252")) {
        return TableEncoding::Windows1252;
    }
    return std::nullopt;
}

bool ReadTableOption(ArgumentReader& args, TableOptions& options)
{
    std::string_view value;
    if (args.Value("--delimiter", value)) {
        options.delimiter = ParseDelimiter(value);
        if (!options.delimiter) {
            throw UsageError("unknown delimiter '" + std::string(value) + "'; expected ',', ';' or tab");
        }
        return true;
    }
    if (args.Value("--encoding", value)) {
        options.encoding = ParseEncoding(value);
        if (!options.encoding) {
            throw UsageError("unknown encoding '" + std::string(value) + "'; expected utf-8 or windows-1252");
        }
        return true;
    }
    if (args.Value("--column", value)) {
        if (value.empty()) {
            throw UsageError("option --column needs a header name or a column number");
        }
        options.column = std::string(value);
        return true;
    }
    return false;
}

} // namespace tavrino::cli
