// The meaning of one typed address: either what the window's identify panel
// takes (a bare byte.bit such as 88.5 or 89) or a full DB59 address or
// range in any spelling of s7/address_syntax.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "s7/address_syntax.h"

namespace tavrino {

struct Identification {
    // The DB59 address; empty when the input was rejected, and for panel
    // input whose byte lies outside the block (-5.0 means "unbekannt" to the
    // panel, but DB59.DBX-5.0 is no address).
    std::optional<s7::DataAddress> address;
    // Instead of the address, the range that a full address names
    // (P#DB59.DBX262.0 BOOL 256, %DB59:1010:INT[3]).
    std::optional<s7::DataRange> range;
    std::string meaning; // a meaning or "unbekannt"; empty when rejected
    std::string error;   // the reason for a rejection; empty when accepted
    bool rejected = false;
    bool otherArea = false; // rejected because it names another data block or area

    bool Accepted() const
    {
        return !rejected;
    }
    // An address or a range of DB59.
    bool NamesData() const
    {
        return address || range;
    }
    // Its STEP 7 text, the ANY pointer of a range, appended to `out`;
    // nothing when it names neither.
    void AppendStep7Text(std::string& out) const;
    // The bits it names; empty when it names neither.
    s7::BitSpan Bits() const;
};

// Panel input goes through the panel's own lookup unchanged, so its errors
// are the panel's German messages; full addresses get English reasons.
Identification Identify(std::string_view input);
// The same into `result`, whose strings keep their capacity from call to
// call: a long list is answered without allocating for every line.
void Identify(std::string_view input, Identification& result);

} // namespace tavrino
