// Tag tables and program sources held against the panel catalogue: which
// panel items does nothing cover, which DB59 tags and accesses address
// nothing that the meaning table names, which items are covered only in
// part, which bits are assigned in more than one place, which bits that the
// panel sends does the program set, and which accesses might reach DB59 but
// cannot be placed?
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The block of a program source it is in: equal for the tags of one
    // block of one FILE, whatever the number (AccessTags numbers them).
    std::size_t block = 0;
    // An assignment that in its block's flow graph neither reaches nor is
    // reached by another assignment of the same bit (one side of an
    // if/else made of jumps).
    bool exclusive = false;
    // A write that may make a bit 1: '=', S, an SCL ':=' of anything but FALSE.
    bool setsBit = false;
};

// Where a program source holds an access that cannot be placed, and why.
struct Place {
    std::size_t file = 0;
    std::size_t line = 0;
    std::string_view reason = {}; // a static text, as the reader gives it
};

enum class Finding { Uncovered, Unused, Partial, WrittenTwice, PanelInputWritten, Unresolved };

struct CoverageFinding {
    Finding finding;
    const PanelItem* item = nullptr; // Uncovered, Partial; WrittenTwice when the bit belongs to an item
    const Tag* tag = nullptr;        // Unused, Partial, WrittenTwice, PanelInputWritten
    const Place* place = nullptr;    // Unresolved
    // Why: an unresolved access's reason; for PanelInputWritten the meaning
    // of the panel's input that the tag writes ("Sammelquittierung
    // (QXB->SPS)"). Lives as long as the spans CheckCoverage was given.
    std::string_view reason = {};
};

struct CoverageReport {
    // The uncovered items in map order, then the unused tags and then the
    // partial covers in input order, then each bit assigned twice with all
    // its places (the bits in the order of their first place), then the
    // writes of panel inputs and then the unresolved accesses in input order.
    std::vector<CoverageFinding> findings;
    std::size_t items = 0;
    std::size_t covered = 0;
    std::size_t partialTags = 0; // tags with at least one partial cover
    std::size_t unusedTags = 0;
    std::size_t bitsWrittenTwice = 0;
    std::size_t panelInputWrites = 0;
    std::size_t unresolved = 0;
};

// Whether a meaning marks its bits as sent by the panel: it ends with the
// direction "(QXB->SPS)" or "(QXB->KST)" (the panel's counter resets).
bool SentByPanel(std::string_view meaning);

// The items and named areas whose meaning marks them as sent by the panel.
class PanelInputs {
public:
    PanelInputs(std::span<const PanelItem> items, std::span<const PanelRange> named);

    // The meaning of the first panel input that `bits` share a bit with;
    // empty when they share none.
    std::string_view Touched(s7::BitSpan bits) const;

private:
    std::vector<std::pair<s7::BitSpan, std::string_view>> inputs_; // in address order, disjoint
};

// The bits written twice over a stream of assignments, counted with memory
// that grows with the bits assigned, not with the accesses: for xref, which
// keeps no rows. The same rule as CheckCoverage's.
class DoubleAssignments {
public:
    void Add(std::int64_t bit, std::size_t file, std::string_view block, bool exclusive);
    std::size_t Bits() const
    {
        return twice_;
    }

private:
    struct First {
        std::size_t file = 0;
        std::string block;
        bool exclusive = false; // so far every assignment of the bit was
        bool twice = false;
    };
    std::unordered_map<std::int64_t, First> bits_;
    std::size_t twice_ = 0;
};

// Coverage is by the union of the tags: an item is covered when the tags
// together span every bit of it (a word or double word tag covers every bit
// of its bytes, a range every item inside it, two byte tags the word over
// them). An item that the tags cover only in part (one byte tag over half of
// the word DB59.DBW79) is partial, with one finding for each tag that
// touches it. A tag is unused only when it shares no bit with an item or a
// `named` area: an access to a named area that holds no item is no finding.
// A bit is written twice when it has two or more assignments, unless all
// are in one block of one FILE and each is exclusive there. A tag that sets
// a bit the panel sends (setsBit) writes a panel input; a reset does not.
// The findings point into `items`, `named`, `tags` and `unresolved`.
CoverageReport CheckCoverage(std::span<const PanelItem> items, std::span<const PanelRange> named,
                             std::span<const Tag> tags, std::span<const Place> unresolved = {});

} // namespace tavrino
