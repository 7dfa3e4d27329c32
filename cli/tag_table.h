// The reader of tag tables as engineers export them from a PLC project or keep it for a
// library: CSV or TSV with a header row, separated by ',', ';' or tab, in
// UTF-8 (with or without a byte-order mark) or Windows-1252. The reader keeps
// every record's bytes as they stand, so a command can write the table back
// with only its own cells added.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "csv.h"

namespace tavrino::cli {

// A table that cannot be used at all: not readable, no header, no address
// column. Commands report it and exit with status 2.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TableEncoding { Utf8, Windows1252 };

struct TableOptions {
    std::optional<char> delimiter;         // found in the header when empty
    std::optional<TableEncoding> encoding; // found from the bytes when empty
    std::string column;                    // a header name or a 1-based number; empty: look for one
};

// The index of the address column: the one given in the options, else the
// first header named address, Adresse, Logical Address or Logische Adresse
// (any case). Throws TableError when there is none.
std::size_t FindAddressColumn(const std::vector<std::string>& header, const std::string& column);

// A table read whole, with what was found out about it.
class TagTable {
public:
    // Reads `operand` ("-" for `in`) into memory. Throws TableError.
    static TagTable Load(std::string_view operand, std::istream& in, const TableOptions& options);
    // A table already read; `name` as Name() gives it. Throws TableError.
    static TagTable FromBytes(std::string name, std::string bytes, const TableOptions& options);

    std::string_view ByteOrderMark() const
    {
        return std::string_view(bytes_).substr(0, byteOrderMarkSize_);
    }
    // The records after the byte-order mark, header first.
    std::string_view Data() const
    {
        return std::string_view(bytes_).substr(byteOrderMarkSize_);
    }
    char Delimiter() const
    {
        return delimiter_;
    }
    TableEncoding Encoding() const
    {
        return encoding_;
    }
    // "tags.csv", or "(standard input)".
    const std::string& Name() const
    {
        return name_;
    }
    // A cell's text in UTF-8, for messages.
    std::string ToUtf8(std::string_view cell) const;
    // A text of ours in the table's encoding.
    std::string FromUtf8(std::string_view text) const;

private:
    std::string bytes_;
    std::size_t byteOrderMarkSize_ = 0;
    std::string name_;
    char delimiter_ = ',';
    TableEncoding encoding_ = TableEncoding::Utf8;
};

// One data row of a tag table and its address cell.
struct TableRow {
    CsvRecord record;
    std::vector<std::string> cells;
    std::string_view address; // the address cell without blanks; empty when the row has none
    std::string problem;      // in UTF-8, why the row cannot be read; empty when it can
};

// The data rows of a table, after its header.
class TableRows {
public:
    // Reads the header and finds the address column; throws TableError,
    // also when a quoted cell of the header is not closed.
    TableRows(const TagTable& table, const std::string& column);

    const CsvRecord& Header() const
    {
        return header_;
    }
    bool Next(TableRow& row);

private:
    CsvReader reader_;
    CsvRecord header_;
    std::size_t column_ = 0;
};

} // namespace tavrino::cli
