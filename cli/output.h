// The one output layer of the commands: the --format option and a record
// writer that streams rows as CSV (RFC 4180, CRLF line ends), TSV (LF line
// ends, no quoting: a tab or line break in a field becomes a blank) or JSON
// (an array of objects, one per row, keyed by the column names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "arguments.h"

namespace tavrino::cli {

// Excel: CSV as a spreadsheet opens it in any locale, German among them:
// UTF-8 with a byte-order mark, ';' between cells, CRLF line ends.
enum class OutputFormat { Csv, Tsv, Json, Excel };

// After ArgumentReader::Next(): true when the argument was `--format VALUE`,
// now stored in `format`. Throws UsageError for an unknown VALUE; the message
// lists the formats with the command's default, `defaultFormat`, first.
bool ReadFormatOption(ArgumentReader& args, OutputFormat& format, OutputFormat defaultFormat);

// --format and --excel of a command that writes a table. --excel is CSV
// for a spreadsheet; it cannot go with --format tsv or json.
class TableFormatOption {
public:
    // `defaultFormat` is named first where an unknown --format is refused.
    explicit TableFormatOption(OutputFormat defaultFormat = OutputFormat::Csv) : default_(defaultFormat) {}

    // After ArgumentReader::Next(): true when the argument was one of them.
    bool Read(ArgumentReader& args);
    // As --format FORMAT: for a command's own spelling of one (--json).
    void Select(OutputFormat format)
    {
        format_ = format;
    }
    // Whether --format, --excel or Select gave a format.
    bool Given() const
    {
        return format_ || excel_;
    }
    // The format asked for, `defaultFormat` when none was. Throws
    // UsageError for --excel with --format tsv or json.
    OutputFormat Format(OutputFormat defaultFormat) const;

private:
    OutputFormat default_;
    std::optional<OutputFormat> format_;
    bool excel_ = false;
};

// Says on `err` that the output could not be written (a full disk, a closed
// pipe).
void ReportUnwrittenOutput(std::ostream& err);
// Flushes `out`; false, after ReportUnwrittenOutput, when it could not be
// written.
bool FlushOutput(std::ostream& out, std::ostream& err);

class RecordWriter {
public:
    struct Layout {
        bool header = true;                 // CSV and TSV start with a row of the column names
        std::string_view jsonOpening = "["; // what the JSON document starts with
    };

    // `columns` must outlive the writer. Rows are collected in a buffer and
    // written in blocks, and whenever Flush is called.
    RecordWriter(std::ostream& out, OutputFormat format, std::span<const std::string_view> columns);
    RecordWriter(std::ostream& out, OutputFormat format, std::span<const std::string_view> columns,
                 Layout layout);

    // The cells of a row, in column order, then EndRow.
    void Text(std::string_view text);
    void Number(std::int64_t value); // a JSON number
    void Null();                     // empty in CSV and TSV, null in JSON
    void EndRow();

    // A text cell as Text writes it in this writer's format, so that a cell
    // that repeats from row to row (a file's name) is quoted once and then
    // written with Encoded.
    std::string Encode(std::string_view text) const;
    void Encoded(std::string_view encoded);
    // Where cells are joined by one character (CSV, TSV), the cells that
    // repeat together (an address, its items and meaning) are joined once
    // and written with JoinedCells: `joined` holds `cells` encoded cells,
    // each after the separator. Nothing for JSON.
    std::optional<char> Separator() const;
    void JoinedCells(std::string_view joined, std::size_t cells);

    // Ends the document: JSON's closing bracket is followed by `jsonTail`.
    void EndDocument(std::string_view jsonTail = "\n");
    // Hands what is buffered to the stream; false when the stream has failed.
    bool Flush();

    std::size_t Rows() const
    {
        return rows_;
    }

private:
    void BeginCell();
    void WriteIfFull();

    std::ostream& out_;
    OutputFormat format_;
    std::span<const std::string_view> columns_;
    Layout layout_;
    char separator_; // between cells; none for JSON
    std::string buffer_;
    std::size_t cell_ = 0;
    std::size_t rows_ = 0;
};

} // namespace tavrino::cli
