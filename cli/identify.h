// The meaning of one typed address: either what the window's identify panel
// takes (a bare byte.bit such as 88.5 or 89) or a full DB59 address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "address_dialect.h"

namespace tavrino::cli {

struct Identification {
    // The DB59 address; empty when the input was rejected, and for panel
    // input whose byte lies outside the block (-5.0 means "unbekannt" to the
    // panel, but DB59.DBX-5.0 is no address).
    std::optional<DataAddress> address;
    std::string meaning; // a meaning or "unbekannt"; empty when rejected
    std::string error;   // the reason for a rejection; empty when accepted
    bool rejected = false;
    bool otherArea = false; // rejected because it names another data block or area

    bool Accepted() const
    {
        return !rejected;
    }
};

// Panel input goes through the panel's own lookup unchanged, so its errors
// are the panel's German messages; full addresses get English reasons.
Identification Identify(std::string_view input);
// The same into `result`, whose strings keep their capacity from call to
// call: a long list is answered without allocating for every line.
void Identify(std::string_view input, Identification& result);

} // namespace tavrino::cli
