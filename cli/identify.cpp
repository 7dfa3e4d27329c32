#include "identify.h"

#include "core/bit_lookup.h"

namespace tavrino::cli {

void Identify(std::string_view input, Identification& result)
{
    result.address.reset();
    result.range.reset();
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
    if (!parsed.Accepted()) {
        result.error = std::move(parsed.error);
        result.otherArea = parsed.otherArea;
        return;
    }
    result.rejected = false;
    result.address = parsed.address;
    result.range = parsed.range;
    if (parsed.address) {
        AppendAddressMeaning(result.meaning, *parsed.address);
    } else {
        AppendRangeMeaning(result.meaning, SpanOf(*parsed.range));
    }
}

void Identification::AppendStep7Text(std::string& out) const
{
    if (address) {
        AppendAddressText(out, *address);
    } else if (range) {
        AppendRangeText(out, *range);
    }
}

BitSpan Identification::Bits() const
{
    if (address) {
        return SpanOf(*address);
    }
    return range ? SpanOf(*range) : BitSpan{};
}

Identification Identify(std::string_view input)
{
    Identification result;
    Identify(input, result);
    return result;
}

} // namespace tavrino::cli
