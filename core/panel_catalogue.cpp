/*
 * Builds the list of panel items once and derives two lookup structures from it. The constructor
 * appends the items screen by screen, taking their addresses from base addresses plus bit offsets,
 * or from tables, then sorts an index by first bit, and finally scans the bits to find the named
 * areas that no item covers. The index and the scan read the finished item list, so new items must
 * be added before them. Catalogue() hands out the single shared instance.
 */
#include "panel_catalogue.h"

#include <algorithm>
#include <cstdio>

#include "bit_lookup.h"
#include "screen_addresses.h"

namespace tavrino {
namespace {

constexpr std::string_view kFaultScreen = "Störungen";
constexpr std::string_view kMessageScreen = "Meldungen";
constexpr std::string_view kSwitchOnScreen = "Einschaltbedingungen";
constexpr std::string_view kCycleTypeScreen = "Taktarten";
constexpr std::string_view kWorkpieceScreen = "Werkstückstatus";
constexpr std::string_view kCounterScreen = "Werkstückzähler";
constexpr std::string_view kSetupLineScreen = "Einrichtzeile";

// printf into a short identifier; every format below fits 24 characters.
template <typename... Args> std::string Identifier(const char* format, Args... args)
{
    char text[32];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Both results are string literals and so end in a null character, which AddSetupScreen1 relies on
// when it passes data() to a %s format.
std::string_view SideWord(int side)
{
    return side == 0 ? "Minus" : "Plus";
}

// The rule's identifier names an item that is the rule's whole area.
std::string RuleIdentifier(const s7::DataAddress& address)
{
    return std::string(BitRule(address.byte, address.bit)->identifier);
}

// Appends to the vector it was given and keeps only a reference, so that vector must outlive it.
class Builder {
public:
    explicit Builder(std::vector<PanelItem>& items) : m_items(items) {}

    // Looks up the meaning from the address, so callers supply only the names and numbers. Items
    // outside the movement groups leave function at 0; side tells the two items of a pair apart.
    void Add(ItemKind kind, std::string_view screen, std::string name, std::string identifier,
             const s7::DataAddress& address, std::optional<int> setupLine, int number, int function = 0,
             int side = 0)
    {
        m_items.push_back({kind, screen, std::move(name), std::move(identifier), address, setupLine,
                           AddressMeaning(address), number, function, side});
    }

private:
    std::vector<PanelItem>& m_items;
};

// For each movement this adds four items that share one setup line: end position minus and plus,
// then release arrow minus and plus. The group's pointer follows its movements. Indexes count from
// 0 for offsets but from 1 in names and numbers, so the first item is Endlage_G01_F01_Minus.
void AddSetupScreen1(Builder& items)
{
    const SetupScreenConfig& screen = kSetupScreen1;
    for (int group = 0; group < kFunctionGroups; ++group) {
        const std::string groupName = "Gruppe " + std::to_string(group + 1);
        for (int function = 0; function < kFunctionsPerGroup; ++function) {
            const std::string functionName = groupName + " / Bewegung " + std::to_string(function + 1);
            const int line = SetupScreenLine(screen.setupLineBase, group, function);
            for (const ItemKind kind : {ItemKind::EndPosition, ItemKind::ReleaseArrow}) {
                const bool endPosition = kind == ItemKind::EndPosition;
                for (int side = 0; side < 2; ++side) {
                    // Both kinds use the same bit offset; only the base address differs.
                    const s7::DataAddress& base =
                        endPosition ? screen.endPositionBase : screen.releaseArrowBase;
                    items.Add(kind, screen.caption,
                              functionName + (endPosition ? " / Endlage " : " / Freigabepfeil ") +
                                  (side == 0 ? "-" : "+"),
                              Identifier(endPosition ? "Endlage_G%02d_F%02d_%s" : "Freigabe_G%02d_F%02d_%s",
                                         group + 1, function + 1, SideWord(side).data()),
                              AddBits(base, SetupBitOffset(group, function, side)), line, group + 1,
                              function + 1, side);
                }
            }
        }
        items.Add(ItemKind::GroupPointer, screen.caption, groupName + " / Zeiger Gruppe",
                  Identifier("Zeiger_Gruppe_%02d", group + 1),
                  AddBits(bases::kGroupPointer, GroupPointerOffset(screen.groupColumnOffset, group)),
                  std::nullopt, group + 1);
    }
}

} // namespace

PanelCatalogue::PanelCatalogue()
{
    Builder items(m_items);
    AddSetupScreen1(items);
    // Index 0 is the bit at the base address itself, yet is named Stoerung_001 and numbered 1.
    for (int index = 0; index < kFaultCount; ++index) {
        items.Add(ItemKind::Fault, kFaultScreen, FaultName(index), Identifier("Stoerung_%03d", index + 1),
                  AddBits(bases::kFault, index), std::nullopt, index + 1);
    }
    for (int index = 0; index < kMessageCount; ++index) {
        items.Add(ItemKind::Message, kMessageScreen, MessageName(index),
                  Identifier("Meldung_%02d", index + 1), AddBits(bases::kMessage, index), std::nullopt,
                  index + 1);
    }
    // The screen pages through the conditions; over all pages the setup line
    // is the condition's number.
    for (int index = 0; index < kSwitchOnConditionCount; ++index) {
        const int line = SwitchOnSetupLine(0, index);
        items.Add(ItemKind::SwitchOn, kSwitchOnScreen, SwitchOnConditionName(index) + " / Zust. '-'",
                  Identifier("Einschalt_%02d_Minus", index + 1),
                  AddBits(bases::kSwitchOn, SwitchOnMinusOffset(index)), line, index + 1, 0, 0);
        items.Add(ItemKind::SwitchOn, kSwitchOnScreen, SwitchOnConditionName(index) + " / Zust. '+'",
                  Identifier("Einschalt_%02d_Plus", index + 1),
                  AddBits(bases::kSwitchOn, SwitchOnPlusOffset(index)), line, index + 1, 0, 1);
    }
    for (int type = 0; type < kCycleTypeCount; ++type) {
        items.Add(ItemKind::CycleType, kCycleTypeScreen, CycleTypeName(type),
                  Identifier("Taktart_%d", type + 1), AddBits(bases::kCycleType, type),
                  CycleTypeSetupLine(kCycleTypeSetupLineBase, type), type + 1);
    }
    // Columns 0/1 of a workpiece are its OK pair, 2/3 its present pair.
    for (int workpiece = 0; workpiece < kWorkpieceCount; ++workpiece) {
        // Here side 0 means present and side 1 means OK, although the OK pair has the lower
        // columns; the last argument of WorkpieceSetupLine is that column.
        items.Add(ItemKind::WorkpieceStatus, kWorkpieceScreen, WorkpieceName(workpiece) + " / vorh.",
                  Identifier("Werkstueck_%02d_Vorh", workpiece + 1),
                  AddBits(bases::kWorkpieceStatus, WorkpiecePresentOffset(workpiece)),
                  WorkpieceSetupLine(kWorkpieceSetupLineBase, workpiece, 2), workpiece + 1, 0, 0);
        items.Add(ItemKind::WorkpieceStatus, kWorkpieceScreen, WorkpieceName(workpiece) + " / io",
                  Identifier("Werkstueck_%02d_IO", workpiece + 1),
                  AddBits(bases::kWorkpieceStatus, WorkpieceOkOffset(workpiece)),
                  WorkpieceSetupLine(kWorkpieceSetupLineBase, workpiece, 0), workpiece + 1, 0, 1);
    }
    for (std::size_t counter = 0; counter < kCounterEntries.size(); ++counter) {
        const CounterEntry& entry = kCounterEntries[counter];
        items.Add(ItemKind::Counter, kCounterScreen, std::string(entry.name), RuleIdentifier(entry.address),
                  entry.address, std::nullopt, static_cast<int>(counter) + 1);
    }
    items.Add(ItemKind::SetupLineWord, kSetupLineScreen, std::string(kSetupLineWordName),
              RuleIdentifier(kSetupLineWord), kSetupLineWord, std::nullopt, 1);

    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const s7::BitSpan span = s7::SpanOf(m_items[i].address);
        // The index stores positions in m_items rather than pointers, so the items keep their
        // order while the index is sorted. The longest length is kept for FirstCandidate.
        m_byFirstBit.emplace_back(span.first, i);
        m_longestItem = std::max(m_longestItem, span.Size());
    }
    std::sort(m_byFirstBit.begin(), m_byFirstBit.end());

    // The named areas: runs of bits that one rule names and no item holds.
    for (const BitMeaningRule& rule : BitMeaningRules) {
        // A byte range ends at its high byte; the other kinds of rule name the single byte in low.
        m_lastNamedByte =
            std::max(m_lastNamedByte, rule.kind == BitMeaningRule::Kind::ByteRange ? rule.high : rule.low);
    }
    // One past the last named bit: a last byte of 10 gives 88. The items must end at or before
    // this, since the marking loop below indexes the vector without a bounds check.
    const std::int64_t end = (std::int64_t{m_lastNamedByte} + 1) * 8;
    std::vector<bool> itemBits(static_cast<std::size_t>(end), false);
    for (const PanelItem& item : m_items) {
        const s7::BitSpan span = s7::SpanOf(item.address);
        for (std::int64_t bit = span.first; bit < span.end; ++bit) {
            itemBits[static_cast<std::size_t>(bit)] = true;
        }
    }
    const BitMeaningRule* open = nullptr;
    // The pass at bit == end looks up no rule, which closes a range still open at the last named
    // bit.
    for (std::int64_t bit = 0; bit <= end; ++bit) {
        const BitMeaningRule* rule = nullptr;
        if (bit < end && !itemBits[static_cast<std::size_t>(bit)]) {
            const s7::DataAddress address = s7::BitAt(bit);
            rule = BitRule(address.byte, address.bit);
        }
        // Ranges are split where the rule pointer changes, so neighbouring rules stay apart and an
        // item inside an area cuts it in two. A rule over bits 80 to 95 with an item on 88 to 91
        // gives 80 to 88 and 92 to 96, ends exclusive. Closing must come before opening, because
        // back() has to be the old range.
        if (rule != open && open != nullptr) {
            m_ranges.back().bits.end = bit;
        }
        if (rule != open && rule != nullptr) {
            // The end is provisional; closing the range overwrites it.
            m_ranges.push_back({rule->identifier, rule->meaning, {bit, bit + 1}});
        }
        open = rule;
    }
}

// Gives the start of a forward search, not a match: shorter items found from here may end before
// the bit, so the caller has to check them. With a longest item of 32 bits and bit 100 the search
// starts at 69, since an item from 69 reaches 100 and one from 68 stops at 99. Index 0 in the key
// places it before all items that start on the same bit.
PanelCatalogue::Index::const_iterator PanelCatalogue::FirstCandidate(std::int64_t bit) const
{
    // An item that reaches `bit` starts no more than the longest item's
    // length before it.
    return std::lower_bound(m_byFirstBit.begin(), m_byFirstBit.end(),
                            std::pair<std::int64_t, std::size_t>{bit - m_longestItem + 1, 0});
}

const PanelCatalogue& Catalogue()
{
    // Built on the first call, and only once even if several threads call together; the reference
    // stays valid until static objects are destroyed at program exit.
    static const PanelCatalogue catalogue;
    return catalogue;
}

} // namespace tavrino
