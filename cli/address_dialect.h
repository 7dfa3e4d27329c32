// Full addresses of data block 59 as engineers type them in the usual tools:
// STEP 7 (DB59.DBX88.5, DB59.DBW79), TIA (%DB59.DBX88.5, optionally with a
// type such as ":BOOL" or ":INT"), the comma form of the S7 libraries with
// its type names (DB59,X88.5, DB59,INT79, DB59,REAL1006) and lower case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrino::cli {

enum class Width { Bit, Byte, Word, DoubleWord };

struct DataAddress {
    Width width = Width::Bit;
    std::int32_t byte = 0;
    std::int32_t bit = 0; // 0 unless width is Bit

    friend bool operator==(const DataAddress&, const DataAddress&) = default;
};

enum class Notation { Step7, Tia };

// The highest byte number an address may reach; a classic data block holds
// at most 64 KiB.
inline constexpr std::int32_t kHighestByte = 65535;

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

int ByteCount(Width width);
// BOOL, BYTE, WORD or DWORD.
std::string_view TypeName(Width width);
// DB59.DBX87.4, DB59.DBB12, DB59.DBW79, DB59.DBD1006; TIA adds a leading '%'.
std::string AddressText(const DataAddress& address, Notation notation = Notation::Step7);
// The same, appended to `out` without a temporary string.
void AppendAddressText(std::string& out, const DataAddress& address, Notation notation = Notation::Step7);

} // namespace tavrino::cli
