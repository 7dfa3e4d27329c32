#include "tag_table.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "project/windows1252.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Header names of the address column in the exports engineers meet, compared
// without regard to case.
constexpr std::array<std::string_view, 4> kAddressHeaders{"address", "adresse", "logical address",
                                                          "logische adresse"};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string ReadAll(std::istream& in)
{
    std::string bytes;
    std::array<char, 64 * 1024> block;
    while (in.read(block.data(), block.size()) || in.gcount() > 0) {
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

} // namespace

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
    if (EqualIgnoringCase(text, "utf-8") || EqualIgnoringCase(text, "utf8")) {
        return TableEncoding::Utf8;
    }
    if (EqualIgnoringCase(text, "windows-1252") || EqualIgnoringCase(text, "cp1252")) {
        return TableEncoding::Windows1252;
    }
    return std::nullopt;
}

char DetectDelimiter(std::string_view data)
{
    std::size_t tabs = 0;
    std::size_t semicolons = 0;
    std::size_t commas = 0;
    bool quoted = false;
    for (const char c : data) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n') {
                break;
            }
            tabs += c == '\t' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            commas += c == ',' ? 1 : 0;
        }
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas) {
        return '\t';
    }
    if (semicolons > 0 && semicolons >= commas) {
        return ';';
    }
    return ',';
}

bool CsvReader::Next(CsvRecord& record, std::vector<std::string>& cells)
{
    if (position_ >= data_.size()) {
        return false;
    }
    const std::size_t start = position_;
    record.line = line_;
    record.unterminatedQuote = false;
    record.lineEnd = {};

    std::size_t count = 0;
    const auto newCell = [&]() -> std::string* {
        if (count == cells.size()) {
            cells.emplace_back();
        }
        std::string* cell = &cells[count++];
        cell->clear();
        return cell;
    };
    std::string* cell = newCell();
    bool atCellStart = true;
    bool quoted = false;
    std::size_t i = start;
    std::size_t end = data_.size();
    while (i < data_.size()) {
        const char c = data_[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < data_.size() && data_[i + 1] == '"') {
                    *cell += '"';
                    i += 2;
                } else {
                    quoted = false;
                    ++i;
                }
                continue;
            }
            line_ += c == '\n' ? 1 : 0;
            *cell += c;
            ++i;
            continue;
        }
        if (c == '\n') {
            end = i;
            if (i > start && data_[i - 1] == '\r') {
                --end;
                cell->pop_back();
            }
            record.lineEnd = data_.substr(end, i + 1 - end);
            ++line_;
            ++i;
            break;
        }
        if (c == delimiter_) {
            cell = newCell();
            atCellStart = true;
        } else if (c == '"' && atCellStart) {
            quoted = true;
            atCellStart = false;
        } else {
            *cell += c;
            atCellStart = false;
        }
        ++i;
    }
    record.unterminatedQuote = quoted;
    record.text = data_.substr(start, end - start);
    position_ = i;
    cells.resize(count);
    return true;
}

std::string QuoteCell(std::string_view text, char delimiter)
{
    bool needsQuotes = false;
    for (const char c : text) {
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        return std::string(text);
    }
    std::string cell = "\"";
    for (const char c : text) {
        if (c == '"') {
            cell += '"';
        }
        cell += c;
    }
    cell += '"';
    return cell;
}

std::string_view TrimCell(std::string_view cell)
{
    const auto first = cell.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

std::size_t FindAddressColumn(const std::vector<std::string>& header, const std::string& column)
{
    if (column.empty()) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            for (const std::string_view name : kAddressHeaders) {
                if (EqualIgnoringCase(TrimCell(header[i]), name)) {
                    return i;
                }
            }
        }
        throw TableError("no address column in the header (looked for Address, Adresse, Logical Address, "
                         "Logische Adresse); name it with --column");
    }
    if (column.find_first_not_of("0123456789") == std::string::npos) {
        std::size_t number = 0;
        for (const char c : column) {
            number = number * 10 + static_cast<std::size_t>(c - '0');
            if (number > header.size()) {
                break;
            }
        }
        if (number == 0 || number > header.size()) {
            throw TableError("column " + column + " does not exist; the header has " +
                             std::to_string(header.size()) + " columns");
        }
        return number - 1;
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (EqualIgnoringCase(TrimCell(header[i]), TrimCell(column))) {
            return i;
        }
    }
    throw TableError("no column named '" + column + "' in the header");
}

TagTable TagTable::Load(std::string_view operand, std::istream& in, const TableOptions& options)
{
    TagTable table;
    if (operand == "-") {
        table.name_ = "(standard input)";
        table.bytes_ = ReadAll(in);
        if (in.bad()) {
            throw TableError("could not read standard input");
        }
    } else {
        table.name_ = std::string(operand);
        std::ifstream file(table.name_, std::ios::binary);
        if (!file) {
            throw TableError("cannot open '" + table.name_ + "': " + std::generic_category().message(errno));
        }
        table.bytes_ = ReadAll(file);
        if (file.bad()) {
            throw TableError("could not read '" + table.name_ + "'");
        }
    }
    if (std::string_view(table.bytes_).starts_with(kUtf8ByteOrderMark)) {
        table.byteOrderMarkSize_ = kUtf8ByteOrderMark.size();
    }
    if (table.Data().empty()) {
        throw TableError(table.name_ + " is empty; a tag table starts with a header row");
    }
    table.encoding_ = options.encoding ? *options.encoding
                      : table.byteOrderMarkSize_ > 0 || IsValidUtf8(table.Data())
                          ? TableEncoding::Utf8
                          : TableEncoding::Windows1252;
    table.delimiter_ = options.delimiter ? *options.delimiter : DetectDelimiter(table.Data());
    return table;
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

TagRows::TagRows(const TagTable& table, const std::string& column)
    : table_(table), reader_(table.Data(), table.Delimiter())
{
    std::vector<std::string> cells;
    reader_.Next(header_, cells);
    // The open quote would swallow every row after it into the header, and
    // the table would pass as one without rows.
    if (header_.unterminatedQuote) {
        throw TableError("a quoted cell of the header row is not closed before the end of the input");
    }
    column_ = FindAddressColumn(cells, table.FromUtf8(column));
}

bool TagRows::Next(TagRow& row)
{
    if (!reader_.Next(row.record, row.cells)) {
        return false;
    }
    row.address = {};
    row.problem.clear();
    if (row.record.unterminatedQuote) {
        row.problem = "a quoted cell is not closed before the end of the input";
    } else if (row.record.text.empty()) {
        // A blank line holds no tag.
    } else if (row.cells.size() <= column_) {
        row.problem =
            "the row has no cell in the address column (column " + std::to_string(column_ + 1) + ")";
    } else {
        row.address = TrimCell(row.cells[column_]);
        if (!row.address.empty()) {
            Identify(row.address, row.id);
            if (row.id.rejected && !row.id.otherArea) {
                row.problem = table_.ToUtf8(row.address) + ": " + row.id.error;
            }
        }
    }
    return true;
}

void ReportRow(std::ostream& err, const TagTable& table, const TagRow& row)
{
    err << kProgram << ": " << table.Name() << ':' << row.record.line << ": " << row.problem << '\n';
}

std::string TagTable::ToUtf8(std::string_view cell) const
{
    return encoding_ == TableEncoding::Windows1252 ? project::DecodeWindows1252(cell) : std::string(cell);
}

std::string TagTable::FromUtf8(std::string_view text) const
{
    return encoding_ == TableEncoding::Windows1252 ? project::EncodeWindows1252(text) : std::string(text);
}

} // namespace tavrino::cli
