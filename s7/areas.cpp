#include "areas.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavrino::s7 {
namespace {

// English and German mnemonics.
constexpr std::array<std::string_view, 49> kAreaNames{
    "DB",  "DI",  "DBX", "DBB", "DBW", "DBD", "DIX", "DIB", "DIW", "DID", "I",  "IB",  "IW",
    "ID",  "Q",   "QB",  "QW",  "QD",  "E",   "EB",  "EW",  "ED",  "A",   "AB", "AW",  "AD",
    "M",   "MB",  "MW",  "MD",  "L",   "LB",  "LW",  "LD",  "T",   "C",   "Z",  "PIB", "PIW",
    "PID", "PQB", "PQW", "PQD", "PEB", "PEW", "PED", "PAB", "PAW", "PAD"};

// Every input of identify that starts with letters asks here: the names as
// sorted numbers, found in a few comparisons.
constexpr auto kPackedAreaNames = [] {
    std::array<std::uint64_t, kAreaNames.size()> packed{};
    for (std::size_t i = 0; i < kAreaNames.size(); ++i) {
        packed[i] = PackUpper(kAreaNames[i]);
    }
    std::sort(packed.begin(), packed.end());
    return packed;
}();

} // namespace

bool IsAreaName(std::string_view letters)
{
    const std::uint64_t key = PackUpper(letters);
    return key != 0 && std::binary_search(kPackedAreaNames.begin(), kPackedAreaNames.end(), key);
}

} // namespace tavrino::s7
