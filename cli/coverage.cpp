#include "coverage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>

#include "arguments.h"
#include "exit_status.h"
#include "output.h"
#include "program_sources.h"
#include "table_options.h"
#include "tag_rows.h"

namespace tavrino::cli {
namespace {

constexpr std::array<std::string_view, 7> kColumns{"finding",    "screen",   "item",       "address",
                                                   "setup_line", "tag_line", "tag_address"};
// With program sources, or with several files, tag_line needs its file.
constexpr std::array<std::string_view, 8> kColumnsWithFile{"finding",    "screen", "item",     "address",
                                                           "setup_line", "file",   "tag_line", "tag_address"};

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
    case Finding::Unresolved:
        return "unresolved";
    }
    return "";
}

// `files` names the FILE operands for the file column; empty: no such column.
void WriteReport(std::ostream& out, const CoverageReport& report, OutputFormat format,
                 std::span<const std::string_view> files)
{
    const bool fileColumn = !files.empty();
    RecordWriter writer(out, format,
                        fileColumn ? std::span<const std::string_view>(kColumnsWithFile)
                                   : std::span<const std::string_view>(kColumns),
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
            for (int cell = 0; cell < 4; ++cell) {
                writer.Null();
            }
        }
        if (fileColumn) {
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
            writer.Number(static_cast<std::int64_t>(finding.place->line));
            writer.Null();
        } else {
            writer.Null();
            writer.Null();
        }
        writer.EndRow();
    }
    std::ostringstream summary;
    summary << ",\n \"summary\": {\"items\": " << report.items << ", \"covered\": " << report.covered
            << ", \"uncovered\": " << report.items - report.covered
            << ", \"partial_tags\": " << report.partialTags << ", \"unused_tags\": " << report.unusedTags
            << "}}\n";
    writer.EndDocument(summary.str());
    writer.Flush();
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

CoverageReport CheckCoverage(std::span<const PanelItem> items, std::span<const Tag> tags,
                             std::span<const Place> unresolved)
{
    CoverageReport report;
    report.items = items.size();

    // The items by their first bit; an item that overlaps a tag starts no
    // more than the longest item's length before the tag.
    std::vector<std::pair<std::int64_t, std::size_t>> byFirstBit;
    byFirstBit.reserve(items.size());
    std::int64_t longest = 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const s7::BitSpan span = s7::SpanOf(items[i].address);
        byFirstBit.emplace_back(span.first, i);
        longest = std::max(longest, span.end - span.first);
    }
    std::sort(byFirstBit.begin(), byFirstBit.end());

    std::vector<bool> covered(items.size(), false);
    std::vector<CoverageFinding> unused;
    std::vector<CoverageFinding> partial;
    for (const Tag& tag : tags) {
        const s7::BitSpan tagSpan = tag.bits;
        bool overlapsAny = false;
        bool partialTag = false;
        auto it = std::lower_bound(byFirstBit.begin(), byFirstBit.end(),
                                   std::pair<std::int64_t, std::size_t>{tagSpan.first - longest + 1, 0});
        for (; it != byFirstBit.end() && it->first < tagSpan.end; ++it) {
            const PanelItem& item = items[it->second];
            const s7::BitSpan itemSpan = s7::SpanOf(item.address);
            if (!tagSpan.Overlaps(itemSpan)) {
                continue;
            }
            overlapsAny = true;
            if (tagSpan.Contains(itemSpan)) {
                covered[it->second] = true;
            } else {
                partial.push_back({Finding::Partial, &item, &tag});
                partialTag = true;
            }
        }
        if (!overlapsAny) {
            unused.push_back({Finding::Unused, nullptr, &tag});
        }
        report.partialTags += partialTag ? 1 : 0;
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
        if (covered[i]) {
            ++report.covered;
        } else {
            report.findings.push_back({Finding::Uncovered, &items[i], nullptr});
        }
    }
    report.unusedTags = unused.size();
    report.findings.insert(report.findings.end(), unused.begin(), unused.end());
    report.findings.insert(report.findings.end(), partial.begin(), partial.end());

    // Double assignments: the assigned bits in bit order, each bit's places
    // in input order; then the bits in the order of their first place.
    std::vector<std::pair<std::int64_t, std::size_t>> assigned;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].assignment) {
            assigned.emplace_back(tags[i].bits.first, i);
        }
    }
    std::sort(assigned.begin(), assigned.end());
    std::vector<std::pair<std::size_t, std::size_t>> twice; // (first place, range start in `assigned`)
    for (std::size_t start = 0; start < assigned.size();) {
        std::size_t end = start + 1;
        while (end < assigned.size() && assigned[end].first == assigned[start].first) {
            ++end;
        }
        if (end - start > 1) {
            twice.emplace_back(assigned[start].second, start);
        }
        start = end;
    }
    std::sort(twice.begin(), twice.end());
    for (const auto& [first, start] : twice) {
        const std::int64_t bit = assigned[start].first;
        const PanelItem* item = nullptr;
        auto it = std::lower_bound(byFirstBit.begin(), byFirstBit.end(),
                                   std::pair<std::int64_t, std::size_t>{bit - longest + 1, 0});
        for (; it != byFirstBit.end() && it->first <= bit && item == nullptr; ++it) {
            if (s7::SpanOf(items[it->second].address).Overlaps({bit, bit + 1})) {
                item = &items[it->second];
            }
        }
        for (std::size_t k = start; k < assigned.size() && assigned[k].first == bit; ++k) {
            report.findings.push_back({Finding::WrittenTwice, item, &tags[assigned[k].second]});
        }
    }

    for (const Place& place : unresolved) {
        report.findings.push_back({Finding::Unresolved, nullptr, nullptr, &place});
    }
    return report;
}

std::string CoverageSummary(const CoverageReport& report)
{
    return Counted(report.items, "panel item", "panel items") + ", " + std::to_string(report.covered) +
           " covered, " + std::to_string(report.items - report.covered) + " not covered; " +
           Counted(report.partialTags, "tag covers", "tags cover") + " only part of an item, " +
           Counted(report.unusedTags, "tag", "tags") + " in DB59 " +
           (report.unusedTags == 1 ? "addresses" : "address") + " nothing the panel uses";
}

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kCoverageHelp =
    R"(Holds the tag tables and PLC program sources FILE... (- for standard
input), in any mix, against the addresses that map lists and prints one
row per finding. A FILE is a program source when its content is STL or
SCL (read as xref reads it), else a tag table.
  uncovered      a panel item that no tag and no access covers
  unused         a DB59 tag or access that addresses nothing the
                 panel uses
  partial        a tag or access that covers only part of a panel
                 item, such as a byte over half of the word DB59.DBW79
  written-twice  a bit assigned in more than one place with STL's =
                 or as the target of an SCL := outside IF, CASE and
                 the loops (S and R are not counted); one row per place
  unresolved     an access that might reach DB59 but cannot be placed
A tag or access covers an item when it spans all of the item's bits; a
byte, word or double word covers every bit of its bytes, a range every
item inside it (%DB59.DBX262.0:BOOL[256] covers the 256 faults).
Columns: finding, screen, item, address, setup_line (of the panel
item), file (only when a program source or more than one FILE is
given), tag_line (the line in FILE), tag_address (in STEP 7 notation, a
range as its ANY pointer). Default: CSV (RFC 4180, CRLF line ends);
json writes {"findings": [...], "summary": {...}}. A summary line with
the counts goes to standard error.
--db59 NAME  as for xref
)";

int RunCoverage(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    TableOptions options;
    OutputFormat format = OutputFormat::Csv;
    std::string symbol;
    std::vector<std::string_view> operands;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        if (args.EndsOptions() || ReadTableOption(args, options) ||
            ReadFormatOption(args, format, OutputFormat::Csv) || ReadPanelSymbolOption(args, symbol)) {
            continue;
        }
        if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for coverage");
        } else {
            operands.push_back(argument);
        }
    }
    if (operands.empty()) {
        throw UsageError("coverage needs a FILE, or - for standard input");
    }
    CheckStandardInputOnce(operands, "coverage");

    ProgramFiles files(operands, in);
    std::vector<std::string> notes;
    const plc::ReaderOptions sourceOptions = files.OptionsFor(symbol, notes);
    for (const std::string& note : notes) {
        err << kProgram << ": " << note << ".\n";
    }
    std::vector<Tag> tags;
    std::vector<Place> unresolved;
    bool unreadableRow = false;
    bool sources = false;
    try {
        for (std::size_t file = 0; file < operands.size(); ++file) {
            const std::string_view operand = operands[file];
            std::string bytes;
            const auto content = files.Read(
                file, sourceOptions,
                [&](const plc::Access& access) {
                    if (access.address) {
                        tags.emplace_back(access.line, *access.address, file, access.assignment);
                    } else {
                        unresolved.push_back({file, access.line});
                    }
                },
                &bytes);
            switch (content) {
            case ProgramFiles::Content::NotOpened:
                throw TableError(files.OpenError(file));
            case ProgramFiles::Content::NotRead:
                throw TableError(operand == "-" ? "could not read standard input"
                                                : "could not read '" + std::string(operand) + "'");
            case ProgramFiles::Content::Program:
                sources = true;
                continue;
            case ProgramFiles::Content::Other:
                break;
            }
            const TagTable table = TagTable::FromBytes(InputName(operand), std::move(bytes), options);
            TagRows rows(table, options.column);
            TagRow row;
            while (rows.Next(row)) {
                if (!row.problem.empty()) {
                    ReportRow(err, table, row);
                    unreadableRow = true;
                } else if (row.NamesDb59()) {
                    std::string address;
                    row.id.AppendStep7Text(address);
                    tags.emplace_back(row.record.line, row.id.Bits(), std::move(address), file);
                }
            }
        }
    } catch (const TableError& error) {
        err << kProgram << ": error: " << error.what() << ".\n";
        return kExitUsage;
    }

    const CoverageReport report = CheckCoverage(Catalogue().Items(), tags, unresolved);
    // One tag table alone keeps the columns it always had.
    const bool fileColumn = sources || operands.size() > 1;
    WriteReport(out, report, format,
                fileColumn ? std::span<const std::string_view>(operands)
                           : std::span<const std::string_view>());
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitUsage;
    }
    err << kProgram << ": " << CoverageSummary(report) << ".\n";
    // A row that could not be read may be the tag of an item reported as
    // uncovered, or hide one that is: the table was not fully checked.
    return report.covered == report.items && !unreadableRow ? kExitOk : kExitRejected;
}

const Command kCoverageCommand{
    "coverage",
    "[TABLE OPTIONS] [--format csv|tsv|json] [--db59 NAME] FILE...",
    "Hold tag tables and program sources against the panel",
    kCoverageHelp,
    RunCoverage,
};

} // namespace tavrino::cli
