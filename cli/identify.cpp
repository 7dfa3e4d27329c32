#include "identify.h"

#include <algorithm>
#include <array>

#include "core/bit_lookup.h"

namespace tavrino::cli {
namespace {

void AppendAddressMeaning(std::string& out, const DataAddress& address)
{
    if (address.width == Width::Bit) {
        out += BitMeaning(address.byte, address.bit);
        return;
    }
    // At most 32 bits, so at most 32 distinct meanings.
    std::array<std::string_view, 32> meanings;
    std::size_t count = 0;
    const std::int32_t end = address.byte + ByteCount(address.width);
    for (std::int32_t byte = address.byte; byte < end; ++byte) {
        for (std::int32_t bit = 0; bit < 8; ++bit) {
            const std::string_view meaning = BitMeaning(byte, bit);
            // Neighbouring bits mostly share their rule, whose text is the
            // same string: compare that first.
            if (count > 0 && meaning.data() == meanings[count - 1].data()) {
                continue;
            }
            if (meaning != kUnknownMeaning &&
                std::find(meanings.begin(), meanings.begin() + count, meaning) == meanings.begin() + count) {
                meanings[count++] = meaning;
            }
        }
    }
    if (count == 0) {
        out += kUnknownMeaning;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += "; ";
        }
        out += meanings[i];
    }
}

} // namespace

std::string AddressMeaning(const DataAddress& address)
{
    std::string meaning;
    AppendAddressMeaning(meaning, address);
    return meaning;
}

void Identify(std::string_view input, Identification& result)
{
    result.address.reset();
    result.meaning.clear();
    result.error.clear();
    result.rejected = false;
    result.otherArea = false;

    const BitLookup panel = LookUpBit(input);
    if (!panel.rejected) {
        if (panel.byte >= 0 && panel.byte <= kHighestByte) {
            result.address = DataAddress{Width::Bit, panel.byte, panel.bit};
        }
        result.meaning = panel.resultText;
        return;
    }
    // The panel rejects every area name; a hexadecimal byte such as x10 that
    // it accepts has been handled above.
    result.rejected = true;
    if (!StartsWithAreaName(input)) {
        result.error = panel.resultText;
        return;
    }
    DialectParse parsed = ParseDataBlockAddress(input);
    if (!parsed.address) {
        result.error = std::move(parsed.error);
        result.otherArea = parsed.otherArea;
        return;
    }
    result.rejected = false;
    result.address = parsed.address;
    AppendAddressMeaning(result.meaning, *parsed.address);
}

Identification Identify(std::string_view input)
{
    Identification result;
    Identify(input, result);
    return result;
}

} // namespace tavrino::cli
