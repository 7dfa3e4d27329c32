/*
 * Turns typed text into one result by two routes. Text that parses as an S7 address or range gives
 * its address, range or error from that parser; other text goes through the panel lookup, whose
 * text becomes the meaning or the error. The accessors then derive STEP 7 text and bits from the
 * stored address or range.
 */
#include "identify.h"

#include "bit_lookup.h"

namespace tavrino {

void Identify(std::string_view input, Identification& result)
{
    // The branches below set only the fields they need, so a reused result would otherwise keep a
    // stale range or error from the previous input.
    result.address.reset();
    result.range.reset();
    result.meaning.clear();
    result.error.clear();
    result.rejected = false;
    result.otherArea = false;

    // The text is read once: as an address of S7 when it starts like one,
    // else as the panel's byte.bit, which no area name starts.
    std::optional<s7::AddressParse> parsed = s7::ParseDataBlockAddress(input);
    if (!parsed) {
        const BitLookup panel = LookUpBit(input);
        if (panel.rejected) {
            result.rejected = true;
            result.error = panel.resultText;
        } else {
            if (panel.byte >= 0 && panel.byte <= s7::kHighestByte) {
                result.address = s7::DataAddress{s7::Width::Bit, panel.byte, panel.bit};
            }
            result.meaning = panel.resultText;
        }
        return;
    }
    if (!parsed->Accepted()) {
        result.rejected = true;
        result.error = std::move(parsed->problem->message);
        result.otherArea = parsed->otherArea;
        return;
    }
    result.address = parsed->address;
    result.range = parsed->range;
    if (parsed->address) {
        AppendAddressMeaning(result.meaning, *parsed->address);
    } else {
        // Reached only with an accepted parse without an address, so the range must be present
        // here.
        AppendRangeMeaning(result.meaning, s7::SpanOf(*parsed->range));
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

} // namespace tavrino
