#include "panel_coverage.h"

#include <algorithm>
#include <cstdint>

namespace tavrino {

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

} // namespace tavrino
