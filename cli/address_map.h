// Every address that the window's screens show (setup screen 1, faults,
// messages, switch-on conditions, cycle types, workpiece status, counters and
// the setup-line word), one row each, in screen order.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "address_dialect.h"

namespace tavrino::cli {

struct MapRow {
    std::string screen;
    std::string item; // as the window names it
    DataAddress address;
    std::optional<int> setupLine;
    std::string meaning; // what identify says of the address
};

// On setup screen 1 each group's pointer follows that group's 64 rows.
// Each address is passed through Identify, so the screen functions and the
// lookup check each other; an address it rejects is a defect and throws
// std::logic_error.
std::vector<MapRow> BuildAddressMap();

enum class MapFormat { Csv, Tsv, Json };

// CSV: RFC 4180 with CRLF line ends. TSV: LF line ends, no quoting; a tab or
// line break inside a field would break the row and becomes a blank. JSON: an
// array of objects, setup_line a number or null. All three start with (or
// use) the keys screen, item, address, type, setup_line, meaning.
void WriteMap(std::ostream& out, std::span<const MapRow> rows, MapFormat format, Notation notation);

} // namespace tavrino::cli
