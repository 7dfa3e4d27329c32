#include "tag_table.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include "project/windows1252.h"
#include "s7/characters.h"

namespace tavrino::cli {
namespace {

// Header names of the address column in the exports engineers meet, compared
// without regard to case.
constexpr std::array<std::string_view, 4> kAddressHeaders{"address", "adresse", "logical address",
                                                          "logische adresse"};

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

std::size_t FindAddressColumn(const std::vector<std::string>& header, const std::string& column)
{
    if (column.empty()) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            for (const std::string_view name : kAddressHeaders) {
                if (s7::EqualsIgnoringCase(s7::TrimBlanks(header[i]), name)) {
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
        if (s7::EqualsIgnoringCase(s7::TrimBlanks(header[i]), s7::TrimBlanks(column))) {
            return i;
        }
    }
    throw TableError("no column named '" + column + "' in the header");
}

TagTable TagTable::Load(std::string_view operand, std::istream& in, const TableOptions& options)
{
    if (operand == "-") {
        std::string bytes = ReadAll(in);
        if (in.bad()) {
            throw TableError("could not read standard input");
        }
        return FromBytes("(standard input)", std::move(bytes), options);
    }
    std::string name(operand);
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        throw TableError("cannot open '" + name + "': " + std::generic_category().message(errno));
    }
    std::string bytes = ReadAll(file);
    if (file.bad()) {
        throw TableError("could not read '" + name + "'");
    }
    return FromBytes(std::move(name), std::move(bytes), options);
}

TagTable TagTable::FromBytes(std::string name, std::string bytes, const TableOptions& options)
{
    TagTable table;
    table.name_ = std::move(name);
    table.bytes_ = std::move(bytes);
    if (std::string_view(table.bytes_).starts_with(s7::kUtf8ByteOrderMark)) {
        table.byteOrderMarkSize_ = s7::kUtf8ByteOrderMark.size();
    }
    if (table.Data().empty()) {
        throw TableError(table.name_ + " is empty; a tag table starts with a header row");
    }
    table.encoding_ = options.encoding ? *options.encoding
                      : table.byteOrderMarkSize_ > 0 || s7::IsValidUtf8(table.Data())
                          ? TableEncoding::Utf8
                          : TableEncoding::Windows1252;
    table.delimiter_ = options.delimiter ? *options.delimiter : DetectDelimiter(table.Data());
    return table;
}

TableRows::TableRows(const TagTable& table, const std::string& column)
    : reader_(table.Data(), table.Delimiter())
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

bool TableRows::Next(TableRow& row)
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
        // Blanks around a cell are no part of its value.
        row.address = s7::TrimBlanks(row.cells[column_]);
    }
    return true;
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
