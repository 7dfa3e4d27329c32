// The panel's view of DB59's bytes as read from a PLC: every item, and
// every named area that holds none, with its value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "read_plan.h"
#include "s7/address.h"

namespace tavrino::live {

// The bytes of DB59 the panel uses: up to the last byte that the meaning
// table names (4344 bytes).
std::int32_t PanelBlockBytes();

// One thing whose value is read: a panel item, or a named area.
struct LiveEntry {
    std::string_view screen;  // empty for a named area
    std::string_view item;    // the item's name, or the area's identifier
    std::string address;      // STEP 7 notation; an area longer than a double word as an ANY pointer
    std::string_view meaning; // as identify names it
    s7::BitSpan bits;
};

// The catalogue's items in screen order, then, with `withAreas`, the named
// areas that hold no item, in address order.
std::vector<LiveEntry> LiveEntries(bool withAreas);

// The bytes that hold `entries`, joined: what a poll of them reads.
std::vector<ByteRun> EntryRuns(std::span<const LiveEntry> entries);

// True when any bit of `bits` is 1.
bool IsSet(std::span<const std::uint8_t> image, s7::BitSpan bits);
// True when `bits` hold the same value in both images.
bool SameValue(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, s7::BitSpan bits);

// True when `bits` are a bit, byte, word or double word, whose value is a
// number; the value of a longer area is a text of its bytes.
bool HasNumericValue(s7::BitSpan bits);

// The value of a bit, byte, word or double word (S7 stores the high byte
// first); nothing for a longer area.
std::optional<std::uint32_t> NumericValue(std::span<const std::uint8_t> image, s7::BitSpan bits);

// A bit is 0 or 1; a byte, word or double word its unsigned decimal value
// (S7 stores the high byte first); a longer area its bytes in hexadecimal,
// "00 1F 80"; bits that fill no whole byte as 0 and 1, first bit first.
std::string ValueText(std::span<const std::uint8_t> image, s7::BitSpan bits);

} // namespace tavrino::live
