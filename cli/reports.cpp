/*
 * Turns finished results into the text that the commands print. Tables go through a RecordWriter:
 * a row is a run of cells in the order of its header array, closed by EndRow, and the document is
 * ended before the final flush. A value that does not exist still takes its cell, mostly as Null,
 * because a skipped cell would shift the ones after it. WriteAnnotated is the exception and builds
 * raw text in the table's own encoding. XrefRows keeps encoded cells from earlier rows, so
 * repeated files, blocks and addresses are not worked out again.
 */
#include "reports.h"

#include <cstdint>
#include <sstream>

#include "core/bit_lookup.h"
#include "csv.h"
#include "project/windows1252.h"
#include "s7/characters.h"
#include "tag_rows.h"

namespace tavrino::cli {
namespace {

constexpr std::array<std::string_view, 6> kMapColumns{"screen", "item",       "address",
                                                      "type",   "setup_line", "meaning"};
// The first six names repeat kMapColumns in the same order, so WriteMap can write the same cells
// for both headers and add the member at the end.
constexpr std::array<std::string_view, 7> kMapColumnsWithMember{"screen",     "item",    "address", "type",
                                                                "setup_line", "meaning", "member"};
constexpr std::array<std::string_view, 2> kTextColumns{"key", "value"};
// identify's TSV has no header; its columns name nothing but the cells.
constexpr std::array<std::string_view, 2> kAnswerTsvColumns{"address", "answer"};
constexpr std::array<std::string_view, 4> kAnswerColumns{"input", "address", "meaning", "error"};
// Address, screen, item, meaning and reason must stay adjacent and in this order: XrefRows can
// write these five as one prepared string.
constexpr std::array<std::string_view, 9> kXrefColumns{"file",   "line", "block",   "access", "address",
                                                       "screen", "item", "meaning", "reason"};
constexpr std::array<std::string_view, 7> kCoverageColumns{"finding",    "screen",   "item",       "address",
                                                           "setup_line", "tag_line", "tag_address"};
// With program sources, or with several files, tag_line needs its file.
constexpr std::array<std::string_view, 8> kCoverageColumnsWithFile{
    "finding", "screen", "item", "address", "setup_line", "file", "tag_line", "tag_address"};
// With program sources, a finding may have a reason.
constexpr std::array<std::string_view, 9> kCoverageColumnsWithReason{
    "finding", "screen", "item", "address", "setup_line", "file", "tag_line", "tag_address", "reason"};

constexpr std::size_t kAnnotatedBlock = 256 * 1024;
// The addresses whose cells xref keeps: a slot for each bit of DB59's
// first 256 bytes, where the panel's items are dense.
constexpr std::size_t kDescribed = 2048;
// The most items that xref names one by one in a cell; a range over more
// (all 256 faults) names its first and last item and their number. No
// double word reaches it.
constexpr std::size_t kListedItems = 32;

// Only a count of exactly 1 takes the singular, so 0 gives "0 files".
std::string Counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// These names are the values of the finding column. With no default label, a compiler can warn
// when an enumerator is added without a name here; the empty string is left for a value outside
// the list.
std::string_view FindingName(Finding finding)
{
    switch (finding) {
    case Finding::Uncovered:
        return "uncovered";
    case Finding::Unused:
        return "unused";
    case Finding::Partial:
        return "partial";
    case Finding::WrittenTwice:
        return "written-twice";
    case Finding::PanelInputWritten:
        return "panel-input-written";
    case Finding::Unresolved:
        return "unresolved";
    }
    return "";
}

// A delimiter comes before each of the two cells because they follow cells already in the output.
// The text is converted to the table's encoding first, so that quoting is decided on the text as
// it will be written.
void AppendCells(std::string& output, const TagTable& table, std::string_view address,
                 std::string_view meaning)
{
    const char delimiter = table.Delimiter();
    output += delimiter;
    AppendQuotedCell(output, table.FromUtf8(address), delimiter);
    output += delimiter;
    AppendQuotedCell(output, table.FromUtf8(meaning), delimiter);
}

} // namespace

void WriteMap(std::ostream& out, std::span<const PanelItem> items, OutputFormat format, s7::Notation notation,
              std::span<const std::vector<std::string>> members)
{
    // When members is not empty it is indexed in step with items, so it needs an entry for each
    // item, an empty one where no member holds the item.
    const bool memberColumn = !members.empty();
    RecordWriter writer(out, format,
                        memberColumn ? std::span<const std::string_view>(kMapColumnsWithMember)
                                     : std::span<const std::string_view>(kMapColumns));
    std::string address;
    std::string paths;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PanelItem& item = items[i];
        writer.Text(item.screen);
        writer.Text(item.name);
        address.clear();
        s7::AppendAddressText(address, item.address, notation);
        writer.Text(address);
        writer.Text(s7::TypeName(item.address.width));
        if (item.setupLine) {
            writer.Number(*item.setupLine);
        } else {
            writer.Null();
        }
        writer.Text(item.meaning);
        if (memberColumn) {
            paths.clear();
            for (const std::string& path : members[i]) {
                // The separator goes in front of each path after the first: "A" and "B" give "A;
                // B". An item without paths gets an empty text cell, not Null.
                paths += paths.empty() ? "" : "; ";
                paths += path;
            }
            writer.Text(paths);
        }
        writer.EndRow();
    }
    writer.EndDocument();
    writer.Flush();
}

void WriteTexts(std::ostream& out, std::span<const project::TextRow> rows, OutputFormat format)
{
    RecordWriter writer(out, format, kTextColumns);
    for (const project::TextRow& row : rows) {
        writer.Text(row.key);
        writer.Text(row.value);
        writer.EndRow();
    }
    writer.EndDocument();
    writer.Flush();
}

IdentifyAnswers::IdentifyAnswers(std::ostream& out, OutputFormat format)
    : format_(format),
      writer_(out, format,
              format == OutputFormat::Tsv ? std::span<const std::string_view>(kAnswerTsvColumns)
                                          : std::span<const std::string_view>(kAnswerColumns),
              {.header = format != OutputFormat::Tsv})
{}

// id_ and address_ are reused from input to input. AppendStep7Text adds to its argument, so
// address_ is cleared first, or the previous answer would stay in front of the new one.
void IdentifyAnswers::Answer(std::string_view input)
{
    Identify(input, id_);
    if (id_.rejected) {
        ++rejected_;
    }
    address_.clear();
    id_.AppendStep7Text(address_);
    if (format_ == OutputFormat::Tsv) {
        // TSV has one column for both outcomes, so the second cell holds either the meaning or the
        // error. The other formats have a column for each and leave one of them Null.
        writer_.Text(id_.NamesData() ? std::string_view(address_) : "-");
        writer_.Text(id_.rejected ? id_.error : id_.meaning);
    } else {
        writer_.Text(input);
        if (id_.NamesData()) {
            writer_.Text(address_);
        } else {
            writer_.Null();
        }
        Optional(!id_.rejected, id_.meaning);
        Optional(id_.rejected, id_.error);
    }
    writer_.EndRow();
}

void IdentifyAnswers::Optional(bool applies, std::string_view text)
{
    if (applies) {
        writer_.Text(text);
    } else {
        writer_.Null();
    }
}

// Copies the header and then each record, putting the two new cells between a record's text and
// its own line end, so the line ends of the input survive even if they are mixed. Output is
// gathered in a string and handed over in large blocks.
std::size_t WriteAnnotated(std::ostream& out, std::ostream& err, const TagTable& table,
                           const std::string& column)
{
    std::size_t problems = 0;
    TagRows rows(table, column);
    std::string output;
    // The size is tested only after a whole record has been added, so the string can pass the
    // limit by up to one record; the extra 4096 bytes spare a reallocation in the usual case.
    output.reserve(kAnnotatedBlock + 4096);
    output += table.ByteOrderMark();
    output += rows.Header().text;
    AppendCells(output, table, kAnnotatedAddressHeader, kAnnotatedMeaningHeader);
    output += rows.Header().lineEnd;

    TagRow row;
    std::string address;
    while (rows.Next(row)) {
        // A row with a problem is reported and counted but not skipped; it goes on to be written
        // like the others, so no record is lost from the table.
        if (!row.problem.empty()) {
            ReportRow(err, table, row);
            ++problems;
        }
        output += row.record.text;
        // A blank line and an unclosed quote stay exactly as they were:
        // cells appended there would land inside the quote or make a
        // blank line a row.
        if (!row.record.text.empty() && !row.record.unterminatedQuote) {
            address.clear();
            // If the row does not name DB59 the address stays empty, but its cell is still
            // appended, which keeps the row as wide as the header.
            if (row.NamesDb59()) {
                row.id.AppendStep7Text(address);
            }
            // This does not ask for NamesDb59, so an accepted address outside DB59 gets its
            // meaning next to an empty address cell.
            const bool known = row.problem.empty() && !row.address.empty() && row.id.Accepted();
            AppendCells(output, table, address, known ? std::string_view(row.id.meaning) : "");
        }
        output += row.record.lineEnd;
        if (output.size() >= kAnnotatedBlock) {
            out.write(output.data(), static_cast<std::streamsize>(output.size()));
            output.clear();
        }
    }
    // Writes what is left below the block size; for a small table this is the only write.
    out.write(output.data(), static_cast<std::streamsize>(output.size()));
    return problems;
}

// The writer is declared before the cached cells, so it is ready when the constructor body encodes
// with it. The slots start with valid false, and no lookup can match until one has been filled.
XrefRows::XrefRows(std::ostream& out, OutputFormat format)
    : writer_(out, format, kXrefColumns), described_(kDescribed)
{
    // The enumerator's value is the index, both here and in Row. A new kind needs a larger array
    // as well as an entry in this list, or Row would index past the end.
    for (const plc::AccessKind kind : {plc::AccessKind::Read, plc::AccessKind::Write,
                                       plc::AccessKind::ReadWrite, plc::AccessKind::Unresolved}) {
        kindCells_[static_cast<std::size_t>(kind)] = writer_.Encode(plc::AccessKindName(kind));
    }
}

// Returns a slot of a fixed table, filling it first if it holds another address. The reference is
// good only until a later call puts a different address into the same slot, so Row uses it up
// before the next access.
const XrefRows::Described& XrefRows::Describe(const s7::DataAddress& address)
{
    // Neighbouring bits in neighbouring slots: the bits of a program's
    // fault words and status bytes do not push each other out.
    const auto slot =
        static_cast<std::size_t>(address.byte * 8 + address.bit + 3 * static_cast<int>(address.width)) %
        described_.size();
    // DBX138.4 has bit number 138 * 8 + 4 = 1108, to which the width adds its offset, so accesses
    // of different widths at one start use different slots. Byte 256 starts at bit 2048 and wraps
    // to the slots of byte 0. Different addresses can therefore meet in one slot, and the full
    // address must be compared.
    Described& d = described_[slot];
    if (d.valid && d.address == address) {
        return d;
    }
    d.valid = true;
    d.address = address;
    scratch_.clear();
    s7::AppendAddressText(scratch_, address);
    d.text = writer_.Encode(scratch_);
    DescribeItems(s7::SpanOf(address), d);
    scratch_.clear();
    AppendAddressMeaning(scratch_, address);
    d.meaning = writer_.Encode(scratch_);
    // Must come last, because it copies the four cells set above.
    Join(d);
    return d;
}

// Prepares the end of a row as one string. With ';' as the separator it reads
// ";address;screens;items;meaning;": the first separator closes the kind cell already written, and
// the last one opens the empty reason cell. A format without a separator gets an empty string,
// which tells Row to write the cells one at a time.
void XrefRows::Join(Described& d) const
{
    const std::optional<char> separator = writer_.Separator();
    d.joined.clear();
    if (!separator) {
        return;
    }
    for (const std::string* cell : {&d.text, &d.screens, &d.items, &d.meaning}) {
        d.joined += *separator;
        d.joined += *cell;
    }
    d.joined += *separator;
}

void XrefRows::DescribeItems(s7::BitSpan bits, Described& d)
{
    // Every item the access shares a bit with, in address order; a byte or
    // word may span several, even of two screens.
    std::string screens;
    std::string items;
    std::string_view lastScreen;
    const PanelItem* first = nullptr;
    const PanelItem* last = nullptr;
    std::size_t count = 0;
    Catalogue().ForEachItemIn(bits, [&](const PanelItem& item) {
        // Only the previous item's screen is compared. Neighbouring items of one screen name it
        // once, while items in the order A, B, A would give "A; B; A".
        if (item.screen != lastScreen) {
            if (!screens.empty()) {
                screens += "; ";
            }
            screens += item.screen;
            lastScreen = item.screen;
        }
        first = first == nullptr ? &item : first;
        last = &item;
        // Leaves only this call of the lambda, not the walk. Counting goes on and last keeps
        // moving, which the shortened form below relies on.
        if (++count > kListedItems) {
            return;
        }
        if (!items.empty()) {
            items += "; ";
        }
        items += item.name;
    });
    // 32 items are listed by name; with 33 the list gathered so far is replaced by the first name,
    // the last name and "(33 items)". A count this high means that first and last are set.
    if (count > kListedItems) {
        items = first->name + " … " + last->name + " (" + std::to_string(count) + " items)";
    }
    // Both stay truly empty when no item is touched, since Row tests items for emptiness to write
    // Null. An encoded empty string need not be empty: in JSON it is a pair of quotes.
    d.screens = items.empty() ? std::string() : writer_.Encode(screens);
    d.items = items.empty() ? std::string() : writer_.Encode(items);
}

// Writes one access as nine cells. The file and block cells are encoded again only when they
// differ from the last row's, so accesses are cheapest when they arrive grouped by file and block.
void XrefRows::Row(std::string_view file, const plc::Access& access)
{
    // The second test covers the first row: file_ starts out empty, so an empty file name would
    // otherwise match it and leave the cell unset.
    if (file != file_ || fileCell_.empty()) {
        file_ = file;
        fileCell_ = writer_.Encode(file);
    }
    writer_.Encoded(fileCell_);
    writer_.Number(static_cast<std::int64_t>(access.line));
    if (access.block.empty()) {
        writer_.Null();
    } else {
        // The block is compared as raw source bytes, so the UTF-8 check and the decoding run only
        // when the block changes.
        if (access.block != rawBlock_ || blockCell_.empty()) {
            // STEP 7 writes its sources in Windows-1252, TIA in UTF-8.
            rawBlock_ = access.block;
            blockCell_ = writer_.Encode(s7::IsValidUtf8(rawBlock_) ? rawBlock_
                                                                   : project::DecodeWindows1252(rawBlock_));
        }
        writer_.Encoded(blockCell_);
    }
    writer_.Encoded(kindCells_[static_cast<std::size_t>(access.kind)]);
    // Without a place in DB59 the cells address, screen, item and meaning are Null, and the reason
    // is the ninth cell. An access that carries neither an address nor a range is treated this way
    // whatever its kind.
    if (access.kind == plc::AccessKind::Unresolved || (!access.address && !access.range)) {
        for (int cell = 0; cell < 4; ++cell) {
            writer_.Null();
        }
        if (access.reason.empty()) {
            writer_.Null();
        } else {
            writer_.Text(access.reason);
        }
        writer_.EndRow();
        return;
    }
    // A range takes precedence over an address if an access has both. The test above guarantees
    // that one of them is present.
    const Described& d = access.range ? DescribeRange(*access.range) : Describe(*access.address);
    if (!d.joined.empty()) {
        // The 5 counts the cells inside the string: address, screen, item, meaning and the empty
        // reason. It has to change together with Join.
        writer_.JoinedCells(d.joined, 5);
        writer_.EndRow();
        return;
    }
    writer_.Encoded(d.text);
    if (d.items.empty()) {
        writer_.Null();
        writer_.Null();
    } else {
        writer_.Encoded(d.screens);
        writer_.Encoded(d.items);
    }
    writer_.Encoded(d.meaning);
    writer_.Null();
    writer_.EndRow();
}

// Works like Describe but remembers a single range. lastRange_ holds no value before the first
// call, so the unfilled cells are not returned by mistake.
const XrefRows::Described& XrefRows::DescribeRange(const s7::DataRange& range)
{
    // Block copies are few; the last one is kept, for a copy listed as
    // read and write on one line.
    if (lastRange_ && *lastRange_ == range) {
        return rangeDescribed_;
    }
    lastRange_ = range;
    Described& d = rangeDescribed_;
    scratch_.clear();
    s7::AppendRangeText(scratch_, range);
    d.text = writer_.Encode(scratch_);
    DescribeItems(s7::SpanOf(range), d);
    scratch_.clear();
    AppendRangeMeaning(scratch_, s7::SpanOf(range));
    d.meaning = writer_.Encode(scratch_);
    Join(d);
    return d;
}

bool XrefRows::EndDocument()
{
    writer_.EndDocument();
    return writer_.Flush();
}

namespace {

// ", 1 bit written twice, 2 writes to panel inputs".
std::string ProgramCounts(std::size_t bitsWrittenTwice, std::size_t panelInputWrites)
{
    return ", " + Counted(bitsWrittenTwice, "bit", "bits") + " written twice, " +
           Counted(panelInputWrites, "write to a panel input", "writes to panel inputs");
}

} // namespace

// ProgramCounts brings its own leading comma, so nothing is put between it and the text before.
std::string XrefSummary(const XrefCounts& counts)
{
    return Counted(counts.accesses, "access", "accesses") + " to DB59 in " +
           Counted(counts.files, "file", "files") + ", " + std::to_string(counts.unresolved) + " unresolved" +
           ProgramCounts(counts.bitsWrittenTwice, counts.panelInputWrites);
}

// The header with reasons always has a file column, while a row gets a file cell only if files is
// not empty. So reasons must come with at least one file, or the cells would not line up with the
// header.
void WriteCoverage(std::ostream& out, const CoverageReport& report, OutputFormat format,
                   std::span<const std::string_view> files, bool reasons)
{
    const bool fileColumn = !files.empty();
    // The JSON opening starts an object and the findings array inside it; the text given to
    // EndDocument adds the summary and closes that object.
    RecordWriter writer(out, format,
                        reasons      ? std::span<const std::string_view>(kCoverageColumnsWithReason)
                        : fileColumn ? std::span<const std::string_view>(kCoverageColumnsWithFile)
                                     : std::span<const std::string_view>(kCoverageColumns),
                        {.jsonOpening = "{\"findings\": ["});
    for (const CoverageFinding& finding : report.findings) {
        writer.Text(FindingName(finding.finding));
        if (finding.item != nullptr) {
            writer.Text(finding.item->screen);
            writer.Text(finding.item->name);
            writer.Text(s7::AddressText(finding.item->address));
            if (finding.item->setupLine) {
                writer.Number(*finding.item->setupLine);
            } else {
                writer.Null();
            }
        } else {
            // Stands in for screen, item, address and setup_line when a finding belongs to no
            // panel item.
            for (int cell = 0; cell < 4; ++cell) {
                writer.Null();
            }
        }
        if (fileColumn) {
            // Points at the index of the file, from the tag if there is one and otherwise from the
            // place in a program. The index is used on files directly, so the report must have
            // been made from the same list in the same order.
            const std::size_t* file = finding.tag != nullptr     ? &finding.tag->file
                                      : finding.place != nullptr ? &finding.place->file
                                                                 : nullptr;
            if (file != nullptr) {
                writer.Text(files[*file]);
            } else {
                writer.Null();
            }
        }
        if (finding.tag != nullptr) {
            writer.Number(static_cast<std::int64_t>(finding.tag->line));
            writer.Text(finding.tag->address);
        } else if (finding.place != nullptr) {
            // A place in a program has a line but no tag address, so the second cell is Null.
            writer.Number(static_cast<std::int64_t>(finding.place->line));
            writer.Null();
        } else {
            writer.Null();
            writer.Null();
        }
        if (reasons) {
            if (finding.reason.empty()) {
                writer.Null();
            } else {
                writer.Text(finding.reason);
            }
        }
        writer.EndRow();
    }
    std::ostringstream summary;
    // Uncovered is not stored but derived: 10 items with 7 covered give 3. Covered must not exceed
    // items. The leading comma follows the findings array.
    summary << ",\n \"summary\": {\"items\": " << report.items << ", \"covered\": " << report.covered
            << ", \"uncovered\": " << report.items - report.covered
            << ", \"partial_tags\": " << report.partialTags << ", \"unused_tags\": " << report.unusedTags;
    if (reasons) {
        summary << ", \"bits_written_twice\": " << report.bitsWrittenTwice
                << ", \"panel_input_writes\": " << report.panelInputWrites
                << ", \"unresolved\": " << report.unresolved;
    }
    // The first brace closes the summary, the second the object begun by the JSON opening.
    summary << "}}\n";
    writer.EndDocument(summary.str());
    writer.Flush();
}

// The verb has to agree with the number as well as the noun: one tag "covers" and "addresses",
// while none or several "cover" and "address". The verb of the unused tags stands apart from its
// noun, so it is chosen separately from Counted.
std::string CoverageSummary(const CoverageReport& report, bool sources)
{
    std::string summary =
        Counted(report.items, "panel item", "panel items") + ", " + std::to_string(report.covered) +
        " covered, " + std::to_string(report.items - report.covered) + " not covered; " +
        Counted(report.partialTags, "tag covers", "tags cover") + " only part of an item, " +
        Counted(report.unusedTags, "tag", "tags") + " in DB59 " +
        (report.unusedTags == 1 ? "addresses" : "address") + " nothing the panel uses";
    if (sources) {
        summary += ProgramCounts(report.bitsWrittenTwice, report.panelInputWrites) + ", " +
                   std::to_string(report.unresolved) + " unresolved";
    }
    return summary;
}

} // namespace tavrino::cli
