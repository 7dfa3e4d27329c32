#include "coverage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "arguments.h"
#include "command_line.h"
#include "tag_table.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

// The bits an address spans, counted from bit 0 of byte 0.
struct BitSpan {
    std::int64_t first = 0;
    std::int64_t end = 0; // one past the last

    bool Overlaps(const BitSpan& other) const
    {
        return first < other.end && other.first < end;
    }
    bool Contains(const BitSpan& other) const
    {
        return first <= other.first && other.end <= end;
    }
};

BitSpan SpanOf(const DataAddress& address)
{
    const std::int64_t first = std::int64_t{address.byte} * 8 + address.bit;
    return {first, first + (address.width == Width::Bit ? 1 : 8 * ByteCount(address.width))};
}

constexpr std::array<std::string_view, 7> kColumns{"finding",    "screen",   "item",       "address",
                                                   "setup_line", "tag_line", "tag_address"};

std::string_view FindingName(Finding finding)
{
    switch (finding) {
    case Finding::Uncovered:
        return "uncovered";
    case Finding::Unused:
        return "unused";
    case Finding::Partial:
        return "partial";
    }
    return "";
}

// The seven cells of a finding; nullopt where a cell does not apply.
std::array<std::optional<std::string>, 7> Cells(const CoverageFinding& finding)
{
    std::array<std::optional<std::string>, 7> cells;
    cells[0] = std::string(FindingName(finding.finding));
    if (finding.item != nullptr) {
        cells[1] = finding.item->screen;
        cells[2] = finding.item->item;
        cells[3] = AddressText(finding.item->address);
        if (finding.item->setupLine) {
            cells[4] = std::to_string(*finding.item->setupLine);
        }
    }
    if (finding.tag != nullptr) {
        cells[5] = std::to_string(finding.tag->line);
        cells[6] = AddressText(finding.tag->address);
    }
    return cells;
}

enum class CoverageFormat { Csv, Tsv, Json };

void WriteReport(std::ostream& out, const CoverageReport& report, CoverageFormat format)
{
    if (format == CoverageFormat::Json) {
        out << "{\"findings\": [";
        bool first = true;
        for (const CoverageFinding& finding : report.findings) {
            const auto cells = Cells(finding);
            out << (first ? "\n" : ",\n") << "  {";
            first = false;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                out << (i == 0 ? "" : ", ") << JsonString(kColumns[i]) << ": ";
                const bool number = kColumns[i] == "setup_line" || kColumns[i] == "tag_line";
                out << (!cells[i] ? "null" : number ? *cells[i] : JsonString(*cells[i]));
            }
            out << '}';
        }
        out << (report.findings.empty() ? "],\n" : "\n],\n") << " \"summary\": {\"items\": " << report.items
            << ", \"covered\": " << report.covered << ", \"uncovered\": " << report.items - report.covered
            << ", \"partial_tags\": " << report.partialTags << ", \"unused_tags\": " << report.unusedTags
            << "}}\n";
        return;
    }
    const char separator = format == CoverageFormat::Csv ? ',' : '\t';
    const std::string_view lineEnd = format == CoverageFormat::Csv ? "\r\n" : "\n";
    const auto encode = [format](std::string_view text) {
        return format == CoverageFormat::Csv ? CsvField(text) : TsvField(text);
    };
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        out << (i == 0 ? "" : std::string_view(&separator, 1)) << kColumns[i];
    }
    out << lineEnd;
    for (const CoverageFinding& finding : report.findings) {
        const auto cells = Cells(finding);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                out << separator;
            }
            if (cells[i]) {
                out << encode(*cells[i]);
            }
        }
        out << lineEnd;
    }
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

CoverageReport CheckCoverage(std::span<const MapRow> items, std::span<const Tag> tags)
{
    CoverageReport report;
    report.items = items.size();

    // The items by their first bit; an item that overlaps a tag starts no
    // more than the longest item's length before the tag.
    std::vector<std::pair<std::int64_t, std::size_t>> byFirstBit;
    byFirstBit.reserve(items.size());
    std::int64_t longest = 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BitSpan span = SpanOf(items[i].address);
        byFirstBit.emplace_back(span.first, i);
        longest = std::max(longest, span.end - span.first);
    }
    std::sort(byFirstBit.begin(), byFirstBit.end());

    std::vector<bool> covered(items.size(), false);
    std::vector<CoverageFinding> unused;
    std::vector<CoverageFinding> partial;
    for (const Tag& tag : tags) {
        const BitSpan tagSpan = SpanOf(tag.address);
        bool overlapsAny = false;
        bool partialTag = false;
        auto it = std::lower_bound(byFirstBit.begin(), byFirstBit.end(),
                                   std::pair<std::int64_t, std::size_t>{tagSpan.first - longest + 1, 0});
        for (; it != byFirstBit.end() && it->first < tagSpan.end; ++it) {
            const MapRow& item = items[it->second];
            const BitSpan itemSpan = SpanOf(item.address);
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

int RunCoverage(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    TableOptions options;
    CoverageFormat format = CoverageFormat::Csv;
    std::vector<std::string_view> operands;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions() || ReadTableOption(args, options)) {
            continue;
        }
        if (args.Value("--format", value)) {
            if (value == "csv") {
                format = CoverageFormat::Csv;
            } else if (value == "tsv") {
                format = CoverageFormat::Tsv;
            } else if (value == "json") {
                format = CoverageFormat::Json;
            } else {
                throw UsageError("unknown format '" + std::string(value) + "'; expected csv, tsv or json");
            }
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for coverage");
        } else {
            operands.push_back(argument);
        }
    }
    if (operands.size() != 1) {
        throw UsageError(operands.empty() ? "coverage needs a FILE, or - for standard input"
                                          : "coverage takes one FILE");
    }

    std::vector<Tag> tags;
    bool unreadableRow = false;
    try {
        const TagTable table = TagTable::Load(operands.front(), in, options);
        TagRows rows(table, options.column);
        TagRow row;
        while (rows.Next(row)) {
            if (!row.problem.empty()) {
                ReportRow(err, table, row);
                unreadableRow = true;
            } else if (row.NamesDb59()) {
                tags.push_back({row.record.line, *row.id.address});
            }
        }
    } catch (const TableError& error) {
        err << kProgram << ": error: " << error.what() << ".\n";
        return kExitUsage;
    }

    const std::vector<MapRow> items = BuildAddressMap();
    const CoverageReport report = CheckCoverage(items, tags);
    WriteReport(out, report, format);
    out.flush();
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitUsage;
    }
    err << kProgram << ": " << CoverageSummary(report) << ".\n";
    // A row that could not be read may be the tag of an item reported as
    // uncovered, or hide one that is: the table was not fully checked.
    return report.covered == report.items && !unreadableRow ? kExitOk : kExitRejected;
}

} // namespace tavrino::cli
