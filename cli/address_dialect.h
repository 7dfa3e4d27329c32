// Full addresses of data block 59 as engineers type them in the usual tools:
// STEP 7 (DB59.DBX88.5, DB59.DBW79), TIA (%DB59.DBX88.5, optionally with a
// type such as ":BOOL" or ":INT"), the comma form of the S7 libraries with
// its type names (DB59,X88.5, DB59,INT79, DB59,REAL1006) and lower case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_address.h"

namespace tavrino::cli {

struct DialectParse {
    std::optional<DataAddress> address;
    std::string error;      // an English sentence, set when address is empty
    bool otherArea = false; // rejected because it names another data block or area
};

// Surrounding blanks are ignored, and blanks may separate the area from the
// byte number (DB59.DBX 88.5); any other deviation is an error.
DialectParse ParseDataBlockAddress(std::string_view text);

// True when the text, after blanks, starts with '%' or with the name of an
// S7 memory area (DB, DBX, M, MW, I, E, Q, A, T, C, Z, L, PIW, ...). Other
// letters, such as the x of the panel's hexadecimal bytes, are panel input.
bool StartsWithAreaName(std::string_view text);

} // namespace tavrino::cli
