#include "element_types.h"

#include <algorithm>

#include "characters.h"

namespace tavrino::s7 {
namespace {

// Every type name of every address is looked up here: the spellings of up
// to eight characters as sorted numbers, found in a few comparisons; the
// few longer ones (TIME_OF_DAY, DATE_AND_TIME) one by one.
struct PackedSpelling {
    std::uint64_t key = 0;
    const TypeSpelling* spelling = nullptr;

    friend constexpr bool operator<(const PackedSpelling& a, const PackedSpelling& b)
    {
        return a.key < b.key;
    }
};

constexpr auto kPackedSpellings = [] {
    std::array<PackedSpelling, kTypeSpellings.size()> packed{};
    for (std::size_t i = 0; i < kTypeSpellings.size(); ++i) {
        packed[i] = {PackUpper(kTypeSpellings[i].text), &kTypeSpellings[i]};
    }
    std::sort(packed.begin(), packed.end());
    return packed;
}();

const TypeSpelling* FindSpelling(std::string_view spelling)
{
    if (const std::uint64_t key = PackUpper(spelling); key != 0) {
        const auto found =
            std::lower_bound(kPackedSpellings.begin(), kPackedSpellings.end(), PackedSpelling{key, nullptr});
        return found != kPackedSpellings.end() && found->key == key ? found->spelling : nullptr;
    }
    for (const TypeSpelling& entry : kTypeSpellings) {
        if (entry.text.size() > 8 && EqualsIgnoringCase(entry.text, spelling)) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

TypeLookup LookUpType(std::string_view spelling, std::uint8_t forms)
{
    const TypeSpelling* entry = FindSpelling(spelling);
    if (entry == nullptr) {
        return {};
    }
    if ((entry->valid & forms) != 0) {
        return {entry->type, TypeRefusal::None};
    }
    if ((entry->refused & forms) != 0) {
        return {std::nullopt, entry->refusal};
    }
    return {};
}

} // namespace tavrino::s7
