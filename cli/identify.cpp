#include "identify.h"

#include <algorithm>
#include <vector>

#include "core/bit_lookup.h"

namespace tavrino::cli {

std::string AddressMeaning(const DataAddress& address)
{
    if (address.width == Width::Bit) {
        return std::string(BitMeaning(address.byte, address.bit));
    }
    std::vector<std::string_view> meanings;
    const std::int32_t end = address.byte + ByteCount(address.width);
    for (std::int32_t byte = address.byte; byte < end; ++byte) {
        for (std::int32_t bit = 0; bit < 8; ++bit) {
            const std::string_view meaning = BitMeaning(byte, bit);
            if (meaning != kUnknownMeaning &&
                std::find(meanings.begin(), meanings.end(), meaning) == meanings.end()) {
                meanings.push_back(meaning);
            }
        }
    }
    if (meanings.empty()) {
        return std::string(kUnknownMeaning);
    }
    std::string joined(meanings.front());
    for (std::size_t i = 1; i < meanings.size(); ++i) {
        joined += "; ";
        joined += meanings[i];
    }
    return joined;
}

Identification Identify(std::string_view input)
{
    const BitLookupResult panel = IdentifyBit(input);
    if (!panel.rejected) {
        return {DataAddress{Width::Bit, panel.byte, panel.bit}, panel.resultText, {}};
    }
    // The panel rejects every area name; a hexadecimal byte such as x10 that
    // it accepts has been handled above.
    if (!StartsWithAreaName(input)) {
        return {std::nullopt, {}, panel.resultText};
    }
    const DialectParse parsed = ParseDataBlockAddress(input);
    if (!parsed.address) {
        return {std::nullopt, {}, parsed.error};
    }
    return {parsed.address, AddressMeaning(*parsed.address), {}};
}

} // namespace tavrino::cli
