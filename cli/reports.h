// What the commands write: each command's report on standard output,
// through the record writer in the format asked for (annotate's through the
// table's own codec), and the summary lines of xref and coverage on
// standard error.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/identify.h"
#include "core/panel_catalogue.h"
#include "core/panel_coverage.h"
#include "output.h"
#include "plc/access.h"
#include "project/project_text.h"
#include "tag_table.h"

namespace tavrino::cli {

// map: columns screen, item, address, type, setup_line (a JSON number or
// null) and meaning, one row per item; with `members` (one entry per item:
// the paths of the members that hold it in source's declaration) a column
// member after them, the paths joined by "; ".
void WriteMap(std::ostream& out, std::span<const PanelItem> items, OutputFormat format, s7::Notation notation,
              std::span<const std::vector<std::string>> members = {});

// texts: columns key and value, one row per entry.
void WriteTexts(std::ostream& out, std::span<const project::TextRow> rows, OutputFormat format);

// identify: the answer to each input, as it comes. TSV gives each a line
// of its own without a header, the address (or "-") and the meaning (or the
// reason for the rejection); CSV and JSON the columns input, address,
// meaning and error. Rows are written in large blocks, so that a long list
// costs few writes; Flush hands everything to the stream.
class IdentifyAnswers {
public:
    IdentifyAnswers(std::ostream& out, OutputFormat format);

    void Answer(std::string_view input);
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
    void Optional(bool applies, std::string_view text);

    OutputFormat format_;
    RecordWriter writer_;
    Identification id_; // reused, so that its strings keep their capacity
    std::string address_;
    std::size_t rejected_ = 0;
};

// annotate: the headers of the two columns it appends.
inline constexpr std::string_view kAnnotatedAddressHeader = "DB59 address";
inline constexpr std::string_view kAnnotatedMeaningHeader = "DB59 meaning";

// annotate: `table` written back byte for byte with two cells appended to
// each record, the DB59 address of its address cell in `column` and its
// meaning; a row that cannot be read is reported on `err` and kept with two
// empty cells. Returns the number of such rows. Throws TableError.
std::size_t WriteAnnotated(std::ostream& out, std::ostream& err, const TagTable& table,
                           const std::string& column);

// xref: the rows file, line, block, access, address, screen, item, meaning,
// reason (why an access is unresolved; empty otherwise). A block copy's
// range is printed as its ANY pointer, with the items inside it.
class XrefRows {
public:
    XrefRows(std::ostream& out, OutputFormat format);

    void Row(std::string_view file, const plc::Access& access);
    // Ends the document and hands everything to the stream; false when the
    // stream has failed.
    bool EndDocument();

private:
    // The cells of an address, encoded: its text, the screens and items it
    // covers (empty when none) and its meaning. A program accesses the same
    // addresses again and again; the last ones are kept, a fixed number, so
    // memory stays flat.
    struct Described {
        bool valid = false;
        s7::DataAddress address;
        std::string text;
        std::string screens;
        std::string items;
        std::string meaning;
        // The four, and the empty reason, joined, where the format joins
        // cells by a separator.
        std::string joined;
    };
    void Join(Described& d) const;
    const Described& Describe(const s7::DataAddress& address);
    const Described& DescribeRange(const s7::DataRange& range);
    // The screens and items cells of `bits`.
    void DescribeItems(s7::BitSpan bits, Described& d);

    RecordWriter writer_;
    std::string file_; // the file of the last row, and its cell
    std::string fileCell_;
    std::string rawBlock_; // the block of the last row, as the source holds it, and its cell
    std::string blockCell_;
    std::array<std::string, 4> kindCells_;
    std::vector<Described> described_;
    std::optional<s7::DataRange> lastRange_;
    Described rangeDescribed_;
    std::string scratch_;
};

struct XrefCounts {
    std::size_t accesses = 0;
    std::size_t files = 0;
    std::size_t unresolved = 0;
    std::size_t bitsWrittenTwice = 0; // as coverage's written-twice counts them
    std::size_t panelInputWrites = 0; // as coverage's panel-input-written
};

// xref: "23 accesses to DB59 in 2 files, 1 unresolved, 1 bit written twice,
// 0 writes to panel inputs".
std::string XrefSummary(const XrefCounts& counts);

// coverage: one row per finding; `files` names the FILE operands for a
// column file, empty for none; `reasons` (with program sources, which need
// the file column) adds a column reason at the end. JSON writes
// {"findings": [...], "summary": {...}}, the summary with the counts of
// the program's findings when `reasons`.
void WriteCoverage(std::ostream& out, const CoverageReport& report, OutputFormat format,
                   std::span<const std::string_view> files, bool reasons = false);

// coverage: one line with the counts of the report, with `sources` also
// those of the findings that only program sources give.
std::string CoverageSummary(const CoverageReport& report, bool sources = false);

} // namespace tavrino::cli
