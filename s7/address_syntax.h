// Full addresses of data block 59 as engineers type them in the usual tools:
// STEP 7 (DB59.DBX88.5, DB59.DBW79), TIA (%DB59.DBX88.5, optionally with a
// type such as ":BOOL" or ":INT"), the comma form of the S7 libraries with
// its type names (DB59,X88.5, DB59,INT79, DB59,REAL1006), PLC4X's short
// form (%DB59:130.0:BOOL, %DB59:79:INT), the .NET clients' form
// (DB59.130,x0, DB59.1006,dw) and lower case. Ranges: STEP 7's ANY pointer
// (P#DB59.DBX262.0 BOOL 256), a PLC4X count (%DB59.DBX262.0:BOOL[256],
// %DB59:1010:INT[3]), a .NET count (DB59.262,x0,256), and the 8-byte types
// (%DB59:1006:LREAL), which no single address spans. The type names are
// those of element_types.h for each form.
#pragma once

#include <optional>
#include <string_view>

#include "address.h"
#include "problem.h"

namespace tavrino::s7 {

struct AddressParse {
    // At most one of the two. One element of 1 bit to 4 bytes is an address
    // (%DB59:79:INT[1] is DB59.DBW79), anything longer a range.
    std::optional<DataAddress> address;
    std::optional<DataRange> range;
    // Why neither, an English sentence; the column counts from the start of
    // the text.
    std::optional<Problem> problem;
    // Rejected because it names another data block or area.
    bool otherArea = false;

    bool Accepted() const
    {
        return address || range;
    }
};

// Nothing for a text that does not start like an S7 address at all: after
// blanks, with '%', P# (an ANY pointer) or the name of a memory area (DB,
// DBX, M, MW, I, E, Q, A, T, C, Z, L, PIW ...); the panel's 88.5 or its
// hexadecimal x57.4 are no S7 addresses. Else the address, the range or the
// problem. Surrounding blanks are ignored, blanks may separate the area from
// the byte number (DB59.DBX 88.5, P#DB59.DBX 4000.0 BYTE 64), and they
// separate an ANY pointer's address, type and count; any other deviation is
// a problem.
std::optional<AddressParse> ParseDataBlockAddress(std::string_view text);

} // namespace tavrino::s7
