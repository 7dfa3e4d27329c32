// A tag table as engineers export it from a PLC project or keep it for a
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

#include "arguments.h"
#include "identify.h"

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

// Parses a --delimiter value: ",", ";", "tab" or a tab character.
std::optional<char> ParseDelimiter(std::string_view text);
// Parses an --encoding value: utf-8 (utf8) or windows-1252 (cp1252).
std::optional<TableEncoding> ParseEncoding(std::string_view text);

// The separator that occurs most often in the header line outside quotes;
// on a tie tab before ';' before ','. ',' when none occurs.
char DetectDelimiter(std::string_view data);

// One record: a line, or several when a quoted cell holds a line break.
struct CsvRecord {
    std::size_t line = 0;           // 1-based line on which the record starts
    std::string_view text;          // its bytes without the line end
    std::string_view lineEnd;       // "\n", "\r\n", or empty for a last record without one
    bool unterminatedQuote = false; // a quoted cell runs to the end of the input
};

// Splits the bytes into records and cells. A cell is quoted when it starts
// with '"'; inside it a doubled quote stands for one, and separators and line
// breaks belong to the cell. A quote inside an unquoted cell is a character.
class CsvReader {
public:
    CsvReader(std::string_view data, char delimiter) : data_(data), delimiter_(delimiter) {}

    // The next record and its cells, unquoted; false at the end of the data.
    bool Next(CsvRecord& record, std::vector<std::string>& cells);

private:
    std::string_view data_;
    char delimiter_;
    std::size_t position_ = 0;
    std::size_t line_ = 1;
};

// The cell as the table would hold it: quoted when it contains the
// delimiter, a quote or a line break.
std::string QuoteCell(std::string_view text, char delimiter);

// The index of the address column: the one given in the options, else the
// first header named address, Adresse, Logical Address or Logische Adresse
// (any case). Throws TableError when there is none.
std::size_t FindAddressColumn(const std::vector<std::string>& header, const std::string& column);

// A table read whole, with what was found out about it.
class TagTable {
public:
    // Reads `operand` ("-" for `in`) into memory. Throws TableError.
    static TagTable Load(std::string_view operand, std::istream& in, const TableOptions& options);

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

// Blanks around a cell are no part of the address.
std::string_view TrimCell(std::string_view cell);

// After ArgumentReader::Next(): true when the argument was one of the
// options --delimiter, --encoding or --column, now stored in `options`.
// Throws UsageError for a value it does not know.
bool ReadTableOption(ArgumentReader& args, TableOptions& options);

// One data row of a tag table and what its address cell says.
struct TagRow {
    CsvRecord record;
    std::vector<std::string> cells;
    std::string_view address; // the address cell without blanks; empty when the row has none
    Identification id;        // of `address`, when it is not empty
    std::string problem;      // in UTF-8, why the row cannot be read; empty when it can

    // A DB59 address that the row names.
    bool NamesDb59() const
    {
        return problem.empty() && !address.empty() && id.address.has_value();
    }
};

// The data rows of a table, after its header. A row of another data block
// or memory area, and a row with an empty address cell, is no problem.
class TagRows {
public:
    // Reads the header and finds the address column; throws TableError,
    // also when a quoted cell of the header is not closed.
    TagRows(const TagTable& table, const std::string& column);

    const CsvRecord& Header() const
    {
        return header_;
    }
    bool Next(TagRow& row);

private:
    const TagTable& table_;
    CsvReader reader_;
    CsvRecord header_;
    std::size_t column_ = 0;
};

// "tavrino-cli: tags.csv:7: " and the problem, on a line of its own.
void ReportRow(std::ostream& err, const TagTable& table, const TagRow& row);

} // namespace tavrino::cli
