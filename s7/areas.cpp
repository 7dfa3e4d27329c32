#include "areas.h"

#include <algorithm>
#include <array>

namespace tavrino::s7 {
namespace {

// English and German mnemonics.
constexpr std::array<std::string_view, 49> kAreaNames{
    "DB",  "DI",  "DBX", "DBB", "DBW", "DBD", "DIX", "DIB", "DIW", "DID", "I",  "IB",  "IW",
    "ID",  "Q",   "QB",  "QW",  "QD",  "E",   "EB",  "EW",  "ED",  "A",   "AB", "AW",  "AD",
    "M",   "MB",  "MW",  "MD",  "L",   "LB",  "LW",  "LD",  "T",   "C",   "Z",  "PIB", "PIW",
    "PID", "PQB", "PQW", "PQD", "PEB", "PEW", "PED", "PAB", "PAW", "PAD"};

} // namespace

bool IsAreaName(std::string_view letters)
{
    return std::any_of(kAreaNames.begin(), kAreaNames.end(),
                       [letters](std::string_view name) { return EqualsIgnoringCase(name, letters); });
}

} // namespace tavrino::s7
