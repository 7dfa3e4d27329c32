// Tag tables and program sources held against the panel catalogue: which
// panel items does nothing cover, which DB59 tags and accesses address
// nothing the panel uses, which cover only part of an item, which bits are
// assigned in more than one place, and which accesses might reach DB59 but
// cannot be placed?
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "panel_catalogue.h"

namespace tavrino {

// A DB59 address that a tag table row names or a program source accesses.
struct Tag {
    Tag(std::size_t line, s7::BitSpan bits, std::string address, std::size_t file = 0,
        bool assignment = false)
        : line(line), bits(bits), address(std::move(address)), file(file), assignment(assignment)
    {}
    Tag(std::size_t line, const s7::DataAddress& address, std::size_t file = 0, bool assignment = false)
        : Tag(line, s7::SpanOf(address), s7::AddressText(address), file, assignment)
    {}

    std::size_t line = 0; // where the table or source holds it
    s7::BitSpan bits;     // what it reads: an address's bits, or a range's
    std::string address;  // as the report prints it: DB59.DBW79, P#DB59.DBX262.0 BOOL 256
    std::size_t file = 0; // which of the FILE operands
    // A bit assigned with STL's '=' or as the target of an unconditional SCL
    // ':=' (what a program reader says of the access).
    bool assignment = false;
};

// Where a program source holds an access that cannot be placed.
struct Place {
    std::size_t file = 0;
    std::size_t line = 0;
};

enum class Finding { Uncovered, Unused, Partial, WrittenTwice, Unresolved };

struct CoverageFinding {
    Finding finding;
    const PanelItem* item = nullptr; // Uncovered, Partial; WrittenTwice when the bit belongs to an item
    const Tag* tag = nullptr;        // Unused, Partial, WrittenTwice
    const Place* place = nullptr;    // Unresolved
};

struct CoverageReport {
    // The uncovered items in map order, then the unused tags and then the
    // partial covers in input order, then each bit assigned twice with all
    // its places (the bits in the order of their first place), then the
    // unresolved accesses in input order.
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
// `items`, `tags` and `unresolved`.
CoverageReport CheckCoverage(std::span<const PanelItem> items, std::span<const Tag> tags,
                             std::span<const Place> unresolved = {});

} // namespace tavrino
