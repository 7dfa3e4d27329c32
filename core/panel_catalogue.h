// The panel catalogue: every item that the window's screens show, in screen
// order, with its screen, its name, an identifier, its typed address, its
// setup line and its meaning; and the named areas of data block 59 that hold
// no panel item. The window and the command line both read it, so that an
// item exists in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "s7/address.h"

namespace tavrino {

enum class ItemKind {
    EndPosition,     // setup screen 1: group, function, side
    ReleaseArrow,    // setup screen 1: group, function, side
    GroupPointer,    // setup screen 1: group
    Fault,           // fault number
    Message,         // message number
    SwitchOn,        // condition number, side
    CycleType,       // cycle type number
    WorkpieceStatus, // workpiece number, side (present or OK)
    Counter,         // counter number
    SetupLineWord,   // DB59.DBW79
};

struct PanelItem {
    ItemKind kind;
    std::string_view screen; // "Einrichtbild 1", "Störungen", ...
    std::string name;        // as the window names it: "Gruppe 5 / Bewegung 3 / Endlage +"
    // ASCII letters, digits and '_', at most 24 characters, unique over the
    // catalogue and stable from release to release: "Endlage_G05_F03_Plus".
    std::string identifier;
    s7::DataAddress address;
    std::optional<int> setupLine;
    std::string meaning; // as the reverse lookup names the address

    // Where the item stands in the panel's repetitions, counted from 1: the
    // group, fault, message, condition, cycle type, workpiece or counter;
    // the function within its group (0 where there is none).
    int number = 0;
    int function = 0;
    // 0 for the '-' side (a workpiece: "vorh."), 1 for the '+' side (a
    // workpiece: "io"); 0 where an item has no sides.
    int side = 0;
};

// A run of bits that one rule of the reverse lookup names and that holds no
// panel item: "Schrauberstatus", the extended faults, single status bits.
struct PanelRange {
    std::string_view identifier; // as PanelItem::identifier; unique over ranges and items
    std::string_view meaning;
    s7::BitSpan bits;
};

class PanelCatalogue {
public:
    PanelCatalogue();

    // In screen order: setup screen 1 (each group's 64 bits, then that
    // group's pointer), faults, messages, switch-on conditions, cycle types,
    // workpiece status, counters and the setup-line word.
    std::span<const PanelItem> Items() const
    {
        return m_items;
    }
    // In address order.
    std::span<const PanelRange> Ranges() const
    {
        return m_ranges;
    }
    // The last byte that the reverse lookup names (4343).
    std::int32_t LastNamedByte() const
    {
        return m_lastNamedByte;
    }

    // Calls `visit(const PanelItem&)` for every item that shares a bit with
    // `bits`, in address order.
    template <typename Visit> void ForEachItemIn(s7::BitSpan bits, Visit visit) const
    {
        auto it = FirstCandidate(bits.first);
        for (; it != m_byFirstBit.end() && it->first < bits.end; ++it) {
            const PanelItem& item = m_items[it->second];
            if (s7::SpanOf(item.address).Overlaps(bits)) {
                visit(item);
            }
        }
    }

private:
    using Index = std::vector<std::pair<std::int64_t, std::size_t>>;
    Index::const_iterator FirstCandidate(std::int64_t bit) const;

    std::vector<PanelItem> m_items;
    std::vector<PanelRange> m_ranges;
    Index m_byFirstBit; // (first bit, item index), sorted
    std::int64_t m_longestItem = 1;
    std::int32_t m_lastNamedByte = 0;
};

// The one catalogue, built on first use and never changed.
const PanelCatalogue& Catalogue();

} // namespace tavrino
