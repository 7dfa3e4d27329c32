// tavrino-cli coverage: a tag table held against the panel's map. Which
// panel items does no tag cover, which DB59 tags address nothing the panel
// uses, and which tags cover only part of an item?
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/panel_catalogue.h"

namespace tavrino::cli {

struct Tag {
    Tag(std::size_t line, BitSpan bits, std::string address)
        : line(line), bits(bits), address(std::move(address))
    {}
    Tag(std::size_t line, const DataAddress& address) : Tag(line, SpanOf(address), AddressText(address)) {}

    std::size_t line = 0; // where the table holds it
    BitSpan bits;         // what it reads: an address's bits, or a range's
    std::string address;  // as the report prints it: DB59.DBW79, P#DB59.DBX262.0 BOOL 256
};

enum class Finding { Uncovered, Unused, Partial };

struct CoverageFinding {
    Finding finding;
    const PanelItem* item = nullptr; // Uncovered, Partial
    const Tag* tag = nullptr;        // Unused, Partial
};

struct CoverageReport {
    // The uncovered items in map order, then the unused tags and then the
    // partial covers in table order.
    std::vector<CoverageFinding> findings;
    std::size_t items = 0;
    std::size_t covered = 0;
    std::size_t partialTags = 0; // tags with at least one partial cover
    std::size_t unusedTags = 0;
};

// A tag covers an item when it spans every bit of it: a word or double word
// tag covers every bit of its bytes, a range every item inside it. A tag
// that shares bits with an item without spanning all of them covers part of
// it (a byte tag over half of the word DB59.DBW79). The spans point into
// `items` and `tags`.
CoverageReport CheckCoverage(std::span<const PanelItem> items, std::span<const Tag> tags);

// One line: the counts of the report.
std::string CoverageSummary(const CoverageReport& report);

// `arguments` follow the word "coverage". Returns 0 when every panel item is
// covered and every row was read, 1 when some item is not covered or some row
// could not be read, 2 for a usage error or an unusable table.
int RunCoverage(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err);

} // namespace tavrino::cli
