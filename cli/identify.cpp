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
        if (panel.byte >= 0 && panel.byte <= s7::kHighestByte) {
            result.address = s7::DataAddress{s7::Width::Bit, panel.byte, panel.bit};
        }
        result.meaning = panel.resultText;
        return;
    }
    // The panel rejects every area name; a hexadecimal byte such as x10 that
    // it accepts has been handled above.
    result.rejected = true;
    if (!s7::StartsWithAreaName(input)) {
        result.error = panel.resultText;
        return;
    }
    s7::AddressParse parsed = s7::ParseDataBlockAddress(input);
    if (!parsed.Accepted()) {
        result.error = std::move(parsed.problem->message);
        result.otherArea = parsed.otherArea;
        return;
    }
    result.rejected = false;
    result.address = parsed.address;
    result.range = parsed.range;
    if (parsed.address) {
        AppendAddressMeaning(result.meaning, *parsed.address);
    } else {
        AppendRangeMeaning(result.meaning, s7::SpanOf(*parsed.range));
    }
}

void Identification::AppendStep7Text(std::string& out) const
{
    if (address) {
        s7::AppendAddressText(out, *address);
    } else if (range) {
        s7::AppendRangeText(out, *range);
    }
}

s7::BitSpan Identification::Bits() const
{
    if (address) {
        return s7::SpanOf(*address);
    }
    return range ? s7::SpanOf(*range) : s7::BitSpan{};
}

Identification Identify(std::string_view input)
{
    Identification result;
    Identify(input, result);
    return result;
}

} // namespace tavrino::cli
