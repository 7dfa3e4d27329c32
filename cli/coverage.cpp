#include "coverage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>

#include "arguments.h"
#include "command_line.h"
#include "output.h"
#include "table_options.h"
#include "tag_rows.h"

namespace tavrino::cli {
namespace {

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

void WriteReport(std::ostream& out, const CoverageReport& report, OutputFormat format)
{
    RecordWriter writer(out, format, kColumns, {.jsonOpening = "{\"findings\": ["});
    for (const CoverageFinding& finding : report.findings) {
        writer.Text(FindingName(finding.finding));
        if (finding.item != nullptr) {
            writer.Text(finding.item->screen);
            writer.Text(finding.item->name);
            writer.Text(AddressText(finding.item->address));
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
        if (finding.tag != nullptr) {
            writer.Number(static_cast<std::int64_t>(finding.tag->line));
            writer.Text(finding.tag->address);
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
    writer.Finish(summary.str());
    writer.Flush();
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

CoverageReport CheckCoverage(std::span<const PanelItem> items, std::span<const Tag> tags)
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
        const BitSpan tagSpan = tag.bits;
        bool overlapsAny = false;
        bool partialTag = false;
        auto it = std::lower_bound(byFirstBit.begin(), byFirstBit.end(),
                                   std::pair<std::int64_t, std::size_t>{tagSpan.first - longest + 1, 0});
        for (; it != byFirstBit.end() && it->first < tagSpan.end; ++it) {
            const PanelItem& item = items[it->second];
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
    OutputFormat format = OutputFormat::Csv;
    std::vector<std::string_view> operands;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        if (args.EndsOptions() || ReadTableOption(args, options) ||
            ReadFormatOption(args, format, OutputFormat::Csv)) {
            continue;
        }
        if (args.IsOptionHere()) {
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
                std::string address;
                row.id.AppendStep7Text(address);
                tags.emplace_back(row.record.line, row.id.Bits(), std::move(address));
            }
        }
    } catch (const TableError& error) {
        err << kProgram << ": error: " << error.what() << ".\n";
        return kExitUsage;
    }

    const CoverageReport report = CheckCoverage(Catalogue().Items(), tags);
    WriteReport(out, report, format);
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
