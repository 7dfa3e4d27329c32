// The CSV and TSV codec that the tag tables and the commands' outputs share:
// records split into cells with their bytes kept, cells quoted as the table's
// delimiter needs, and TSV fields kept on their line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrino::cli {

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

// The cell as RFC 4180 writes it with this delimiter: quoted, with quotes
// doubled, only when it holds the delimiter, a quote, a CR or a LF.
void AppendQuotedCell(std::string& out, std::string_view text, char delimiter);
std::string QuoteCell(std::string_view text, char delimiter);
// A cell of a comma-separated output.
inline std::string CsvField(std::string_view text)
{
    return QuoteCell(text, ',');
}

// A TSV field. TSV has no quoting: a tab, CR or LF in the text would split
// the field or the row, so each becomes a blank.
void AppendTsvField(std::string& out, std::string_view text);
std::string TsvField(std::string_view text);

} // namespace tavrino::cli
