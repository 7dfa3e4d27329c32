/*
 * Holds the tags of tables and program sources against the panel items and named areas, all as
 * half-open spans of bits. CheckCoverage sorts items and areas by first bit, marks the item bits
 * that each tag spans, and judges coverage only once all tags are in. It then groups the
 * assignments by bit, asks PanelInputs which bit-setting tags touch bits the panel sends, and
 * appends the unresolved places. DoubleAssignments applies the same twice-written rule to a
 * stream, keeping one entry per bit. Findings point into the caller's spans, so these must outlive
 * the report.
 */
#include "panel_coverage.h"

#include <algorithm>
#include <cstdint>

namespace tavrino {
namespace {

// The first of `spans` (in address order, disjoint) that shares a bit with
// `bits`, or spans.end().
template <typename Entry>
typename std::vector<Entry>::const_iterator FirstOverlap(const std::vector<Entry>& spans, s7::BitSpan bits)
{
    // Disjoint spans in address order also have rising ends, which this binary search needs. It
    // skips the spans that end at or before the first wanted bit; the one it lands on may still
    // begin beyond `bits`.
    auto it = std::partition_point(spans.begin(), spans.end(),
                                   [&bits](const Entry& entry) { return entry.first.end <= bits.first; });
    return it != spans.end() && it->first.Overlaps(bits) ? it : spans.end();
}

// Whether the assignments of one bit are all in one block of one FILE and
// each exclusive there: then no path writes the bit twice.
struct OneExclusiveBlock {
    std::size_t file = 0;
    std::size_t block = 0;
    bool holds = true;

    void Add(const Tag& tag, bool first)
    {
        if (first) {
            file = tag.file;
            block = tag.block;
        }
        holds = holds && tag.exclusive && tag.file == file && tag.block == block;
    }
};

} // namespace

bool SentByPanel(std::string_view meaning)
{
    // "Override DBW72(QXB->SPS)" has no blank before its direction.
    const auto open = meaning.rfind('(');
    // Without a '(' the npos test must end the chain first, since substr(npos) would throw. Taking
    // the last '(' lets a meaning hold earlier brackets.
    return open != std::string_view::npos && meaning.ends_with(')') &&
           meaning.substr(open).starts_with("(QXB->");
}

PanelInputs::PanelInputs(std::span<const PanelItem> items, std::span<const PanelRange> named)
{
    for (const PanelItem& item : items) {
        if (SentByPanel(item.meaning)) {
            // Stores a view of the item's own string, so the items must outlive this object.
            inputs_.emplace_back(s7::SpanOf(item.address), item.meaning);
        }
    }
    for (const PanelRange& range : named) {
        if (SentByPanel(range.meaning)) {
            inputs_.emplace_back(range.bits, range.meaning);
        }
    }
    // Items come in screen order with the areas after them, but Touched searches by address.
    std::sort(inputs_.begin(), inputs_.end(),
              [](const auto& a, const auto& b) { return a.first.first < b.first.first; });
}

std::string_view PanelInputs::Touched(s7::BitSpan bits) const
{
    const auto it = FirstOverlap(inputs_, bits);
    // Empty can stand for no hit because every stored meaning ends with a direction.
    return it == inputs_.end() ? std::string_view() : it->second;
}

void DoubleAssignments::Add(std::int64_t bit, std::size_t file, std::string_view block, bool exclusive)
{
    const auto [it, inserted] = bits_.try_emplace(bit);
    First& first = it->second;
    if (inserted) {
        first.file = file;
        first.block = block;
        first.exclusive = exclusive;
        return;
    }
    // The entry's flag carries the verdict on all assignments so far, so one that breaks the rule
    // spoils the bit for good. Two exclusive ones in one block count nothing; a third from another
    // file then counts the bit once.
    first.exclusive = first.exclusive && exclusive && first.file == file && first.block == block;
    if (!first.exclusive && !first.twice) {
        first.twice = true;
        ++twice_;
    }
}

CoverageReport CheckCoverage(std::span<const PanelItem> items, std::span<const PanelRange> named,
                             std::span<const Tag> tags, std::span<const Place> unresolved)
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
    std::vector<std::pair<s7::BitSpan, std::size_t>> namedSpans;
    for (std::size_t r = 0; r < named.size(); ++r) {
        namedSpans.emplace_back(named[r].bits, r);
    }
    std::sort(namedSpans.begin(), namedSpans.end(),
              [](const auto& a, const auto& b) { return a.first.first < b.first.first; });

    // The bits of each item that some tag spans, relative to its first bit
    // (an item is at most a double word); and each tag that shares bits with
    // an item without spanning it, in input order.
    std::vector<std::uint64_t> coveredBits(items.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> touches; // (tag, item)
    std::vector<CoverageFinding> unused;
    for (std::size_t t = 0; t < tags.size(); ++t) {
        const s7::BitSpan tagSpan = tags[t].bits;
        bool overlapsAny = false;
        // With a longest item of 32 bits and a tag from bit 632, the search starts at 601: an item
        // from 600 ends by 632, which is exclusive. Index 0 sorts before every other item at the
        // same bit.
        auto it = std::lower_bound(byFirstBit.begin(), byFirstBit.end(),
                                   std::pair<std::int64_t, std::size_t>{tagSpan.first - longest + 1, 0});
        for (; it != byFirstBit.end() && it->first < tagSpan.end; ++it) {
            const s7::BitSpan itemSpan = s7::SpanOf(items[it->second].address);
            if (!tagSpan.Overlaps(itemSpan)) {
                continue;
            }
            overlapsAny = true;
            // The shared bits, counted from the item's start. A byte tag over bits 8 to 15 of a
            // word gives from 8, to 16 and the mask 0xFF00.
            const std::int64_t from = std::max(tagSpan.first, itemSpan.first) - itemSpan.first;
            const std::int64_t to = std::min(tagSpan.end, itemSpan.end) - itemSpan.first;
            const std::uint64_t ones =
                to - from >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to - from)) - 1;
            coveredBits[it->second] |= ones << from;
            if (!tagSpan.Contains(itemSpan)) {
                // Only a candidate: a later tag may supply the missing bits, so the verdict waits
                // until all tags are read.
                touches.emplace_back(t, it->second);
            }
        }
        if (!overlapsAny && FirstOverlap(namedSpans, tagSpan) == namedSpans.end()) {
            unused.push_back({Finding::Unused, nullptr, &tags[t]});
        }
    }
    const auto covered = [&](std::size_t i) {
        const std::int64_t size = s7::SpanOf(items[i].address).Size();
        // A word needs 0xFFFF, which byte tags giving 0x00FF and 0xFF00 reach together.
        return coveredBits[i] == (size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1);
    };

    for (std::size_t i = 0; i < items.size(); ++i) {
        if (covered(i)) {
            ++report.covered;
        } else {
            report.findings.push_back({Finding::Uncovered, &items[i], nullptr});
        }
    }
    report.unusedTags = unused.size();
    report.findings.insert(report.findings.end(), unused.begin(), unused.end());
    // No tag has this index, so the first partial cover counts. Touches are grouped by tag, so
    // comparing with the previous one counts each tag once.
    std::size_t lastPartialTag = tags.size();
    for (const auto& [t, i] : touches) {
        if (covered(i)) {
            continue;
        }
        report.findings.push_back({Finding::Partial, &items[i], &tags[t]});
        report.partialTags += t != lastPartialTag ? 1 : 0;
        lastPartialTag = t;
    }

    // Double assignments: the assigned bits in bit order, each bit's places
    // in input order; then the bits in the order of their first place.
    std::vector<std::pair<std::int64_t, std::size_t>> assigned;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].assignment) {
            assigned.emplace_back(tags[i].bits.first, i);
        }
    }
    // Pairs sort by bit and then by tag index, which puts each bit's assignments side by side in
    // input order.
    std::sort(assigned.begin(), assigned.end());
    std::vector<std::pair<std::size_t, std::size_t>> twice; // (first place, range start in `assigned`)
    for (std::size_t start = 0; start < assigned.size();) {
        OneExclusiveBlock oneBlock;
        oneBlock.Add(tags[assigned[start].second], true);
        std::size_t end = start + 1;
        for (; end < assigned.size() && assigned[end].first == assigned[start].first; ++end) {
            oneBlock.Add(tags[assigned[end].second], false);
        }
        if (end - start > 1 && !oneBlock.holds) {
            twice.emplace_back(assigned[start].second, start);
        }
        start = end;
    }
    std::sort(twice.begin(), twice.end());
    // Counts bits, not places: three conflicting assignments of one bit add 1 here and three
    // findings below.
    report.bitsWrittenTwice = twice.size();
    for (const auto& [first, start] : twice) {
        const std::int64_t bit = assigned[start].first;
        const PanelItem* item = nullptr;
        auto it = std::lower_bound(byFirstBit.begin(), byFirstBit.end(),
                                   std::pair<std::int64_t, std::size_t>{bit - longest + 1, 0});
        // Stops at the first item that holds the bit; a bit in no item keeps the null pointer.
        for (; it != byFirstBit.end() && it->first <= bit && item == nullptr; ++it) {
            if (s7::SpanOf(items[it->second].address).Overlaps({bit, bit + 1})) {
                item = &items[it->second];
            }
        }
        for (std::size_t k = start; k < assigned.size() && assigned[k].first == bit; ++k) {
            report.findings.push_back({Finding::WrittenTwice, item, &tags[assigned[k].second]});
        }
    }

    const PanelInputs inputs(items, named);
    for (const Tag& tag : tags) {
        if (!tag.setsBit) {
            continue;
        }
        // A tag yields at most one finding here, naming the first input it touches, even if it
        // spans several.
        const std::string_view input = inputs.Touched(tag.bits);
        if (!input.empty()) {
            report.findings.push_back({Finding::PanelInputWritten, nullptr, &tag, nullptr, input});
            ++report.panelInputWrites;
        }
    }

    for (const Place& place : unresolved) {
        report.findings.push_back({Finding::Unresolved, nullptr, nullptr, &place, place.reason});
    }
    report.unresolved = unresolved.size();
    return report;
}

} // namespace tavrino
