// The seam through which a symbolic access to data block 59
// ("Panel".Status.Fault[3], DB59.Status.Fault[3]) becomes an absolute
// address: the readers find the access and hand over its member path;
// whoever knows the declaration of DB59 lays it out and answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "s7/address.h"
#include "s7/problem.h"

namespace tavrino::plc {

struct SymbolResolution {
    std::optional<s7::DataAddress> address; // the member's bit, byte, word or double word in DB59
    std::optional<s7::Problem> problem;     // why not, when address is empty; the column counts in the path
    // A STRUCT, ARRAY or STRING, which no single address spans: its bits
    // (what an ANY parameter hands over), with `problem` saying so.
    std::optional<s7::BitSpan> span = std::nullopt;
};

// `memberPath` is what follows the block and its point, as the source writes
// it but without blanks and comments, every index written as a decimal
// integer: Status.Fault[3], "Panel data".Counters[1,2].Total, Setup.%X3.
// A component keeps its double quotes. Never called for a path whose index is
// not a constant (such an access is unresolved without asking).
using SymbolResolver = std::function<SymbolResolution(std::string_view memberPath)>;

} // namespace tavrino::plc
