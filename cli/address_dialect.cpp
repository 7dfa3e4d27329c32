#include "address_dialect.h"

#include <array>
#include <utility>

namespace tavrino::cli {
namespace {

constexpr std::int32_t kDataBlockNumber = 59;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads the text front to back; every Take function consumes what it returns.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool AtEnd() const
    {
        return rest_.empty();
    }
    bool Next(char c) const
    {
        return !rest_.empty() && rest_.front() == c;
    }
    bool Skip(char c)
    {
        if (!Next(c)) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }
    void SkipBlanks()
    {
        while (!rest_.empty() && IsBlank(rest_.front())) {
            rest_.remove_prefix(1);
        }
    }
    // The letters in upper case.
    std::string TakeLetters()
    {
        std::string letters;
        while (!rest_.empty() && IsLetter(rest_.front())) {
            letters += Upper(rest_.front());
            rest_.remove_prefix(1);
        }
        return letters;
    }
    std::string_view TakeDigits()
    {
        std::size_t count = 0;
        while (count < rest_.size() && IsDigit(rest_[count])) {
            ++count;
        }
        const std::string_view digits = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return digits;
    }

private:
    std::string_view rest_;
};

// Leading zeros are allowed (DB59.DBX087.4); anything above `limit` yields
// nothing, however many digits it has.
std::optional<std::int32_t> DigitsValue(std::string_view digits, std::int32_t limit)
{
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(value);
}

struct AreaName {
    std::string_view name;
    Width width;
};

constexpr std::array<AreaName, 4> kStep7Areas{{
    {"DBX", Width::Bit},
    {"DBB", Width::Byte},
    {"DBW", Width::Word},
    {"DBD", Width::DoubleWord},
}};

// The type names of the comma form, as the S7 communication libraries write
// them (DB59,INT79, DB59,R1006); only X takes a bit number.
constexpr std::array<AreaName, 15> kCommaTypes{{
    {"X", Width::Bit},
    {"B", Width::Byte},
    {"BYTE", Width::Byte},
    {"C", Width::Byte},
    {"CHAR", Width::Byte},
    {"I", Width::Word},
    {"INT", Width::Word},
    {"W", Width::Word},
    {"WORD", Width::Word},
    {"DI", Width::DoubleWord},
    {"DINT", Width::DoubleWord},
    {"DW", Width::DoubleWord},
    {"DWORD", Width::DoubleWord},
    {"R", Width::DoubleWord},
    {"REAL", Width::DoubleWord},
}};
constexpr std::string_view kCommaTypeList =
    "X, B, BYTE, C, CHAR, I, INT, W, WORD, DI, DINT, DW, DWORD, R or REAL";

// The elementary types that TIA may append; each fits one width only.
constexpr std::array<AreaName, 15> kTypeNames{{
    {"BOOL", Width::Bit},
    {"BYTE", Width::Byte},
    {"CHAR", Width::Byte},
    {"SINT", Width::Byte},
    {"USINT", Width::Byte},
    {"WORD", Width::Word},
    {"INT", Width::Word},
    {"UINT", Width::Word},
    {"DATE", Width::Word},
    {"DWORD", Width::DoubleWord},
    {"DINT", Width::DoubleWord},
    {"UDINT", Width::DoubleWord},
    {"REAL", Width::DoubleWord},
    {"TIME", Width::DoubleWord},
    {"TOD", Width::DoubleWord},
}};

// A string spans a length byte and its characters, so it has no single
// address of one of the four widths.
constexpr std::array<std::string_view, 2> kCommaStringTypes{"S", "STRING"};
constexpr std::array<std::string_view, 2> kTiaStringTypes{"STRING", "WSTRING"};

// The memory areas of an S7 controller, English and German mnemonics. A text
// that starts with one of them is an address, only not one of DB59.
constexpr std::array<std::string_view, 49> kS7AreaNames{
    "DB",  "DI",  "DBX", "DBB", "DBW", "DBD", "DIX", "DIB", "DIW", "DID", "I",  "IB",  "IW",
    "ID",  "Q",   "QB",  "QW",  "QD",  "E",   "EB",  "EW",  "ED",  "A",   "AB", "AW",  "AD",
    "M",   "MB",  "MW",  "MD",  "L",   "LB",  "LW",  "LD",  "T",   "C",   "Z",  "PIB", "PIW",
    "PID", "PQB", "PQW", "PQD", "PEB", "PEW", "PED", "PAB", "PAW", "PAD"};

template <std::size_t N>
std::optional<Width> FindWidth(const std::array<AreaName, N>& names, std::string_view name)
{
    for (const auto& entry : names) {
        if (entry.name == name) {
            return entry.width;
        }
    }
    return std::nullopt;
}

template <std::size_t N> bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (const std::string_view entry : names) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

std::string_view WidthNoun(Width width)
{
    switch (width) {
    case Width::Bit:
        return "a bit address";
    case Width::Byte:
        return "a byte address";
    case Width::Word:
        return "a word address";
    case Width::DoubleWord:
        return "a double word address";
    }
    return "an address";
}

std::string_view SizeText(Width width)
{
    switch (width) {
    case Width::Bit:
        return "a bit";
    case Width::Byte:
        return "1 byte";
    case Width::Word:
        return "2 bytes";
    case Width::DoubleWord:
        return "4 bytes";
    }
    return "a bit";
}

DialectParse Fail(std::string message)
{
    return {std::nullopt, std::move(message)};
}

DialectParse OtherArea(std::string message)
{
    return {std::nullopt, std::move(message), true};
}

std::string StringTypeError(std::string_view type)
{
    return "type " + std::string(type) +
           " is a string; only bit, byte, word and double word types are understood";
}

} // namespace

bool StartsWithAreaName(std::string_view text)
{
    Reader reader(Trim(text));
    return reader.Next('%') || Contains(kS7AreaNames, reader.TakeLetters());
}

DialectParse ParseDataBlockAddress(std::string_view text)
{
    Reader reader(Trim(text));
    reader.Skip('%');

    const std::string block = reader.TakeLetters();
    if (block.empty()) {
        return Fail("not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5");
    }
    if (FindWidth(kStep7Areas, block)) {
        return Fail("missing data block: write DB59." + block + "...");
    }
    if (block != "DB") {
        if (Contains(kS7AreaNames, block)) {
            return OtherArea("area " + block + " is not data block DB59; only DB59 addresses are understood");
        }
        return Fail("unknown area " + block + "; only DB59 addresses are understood");
    }
    const std::string_view blockDigits = reader.TakeDigits();
    if (blockDigits.empty()) {
        return Fail("missing data block number after DB");
    }
    if (DigitsValue(blockDigits, kDataBlockNumber) != kDataBlockNumber) {
        return OtherArea("data block DB" + std::string(blockDigits) +
                         " is not DB59; only DB59 addresses are understood");
    }

    // The comma form names a type (DB59,INT79), the STEP 7 form an area
    // whose letter gives the width (DB59.DBW79).
    const bool commaForm = reader.Skip(',');
    if (!commaForm && !reader.Skip('.')) {
        return Fail(reader.AtEnd() ? "missing area after DB59, e.g. DB59.DBX88.5"
                                   : "expected '.' or ',' after DB59");
    }
    const std::string area = reader.TakeLetters();
    if (commaForm && Contains(kCommaStringTypes, area)) {
        return Fail(StringTypeError(area));
    }
    const std::optional<Width> width =
        commaForm ? FindWidth(kCommaTypes, area) : FindWidth(kStep7Areas, area);
    if (!width) {
        if (commaForm) {
            return Fail(area.empty() ? "missing type after DB59,; expected " + std::string(kCommaTypeList)
                                     : "unknown type " + area + "; expected " + std::string(kCommaTypeList));
        }
        return Fail(area.empty() ? "missing area after DB59; expected DBX, DBB, DBW or DBD"
                                 : "unknown area " + area + "; expected DBX, DBB, DBW or DBD");
    }

    reader.SkipBlanks();
    const std::string_view byteDigits = reader.TakeDigits();
    if (byteDigits.empty()) {
        return Fail("missing byte number after " + area);
    }
    const std::optional<std::int32_t> byte = DigitsValue(byteDigits, kHighestByte - ByteCount(*width) + 1);
    if (!byte) {
        return Fail("the address must lie within bytes 0 to " + std::to_string(kHighestByte));
    }

    DataAddress address{*width, *byte, 0};
    if (*width == Width::Bit) {
        if (!reader.Skip('.')) {
            return Fail(commaForm ? "missing bit number: type X reads DB59,X<byte>.<bit>"
                                  : "missing bit number: a bit address reads DB59.DBX<byte>.<bit>");
        }
        if (reader.AtEnd()) {
            return Fail("missing bit number after the point");
        }
        const std::string_view bitDigits = reader.TakeDigits();
        const std::optional<std::int32_t> bit = bitDigits.empty() ? std::nullopt : DigitsValue(bitDigits, 7);
        if (!bit) {
            return Fail("bit number must be 0 to 7");
        }
        address.bit = *bit;
    } else if (reader.Next('.')) {
        return Fail(commaForm ? "type " + area + " takes no bit number"
                              : std::string(WidthNoun(*width)) + " takes no bit number");
    }

    if (reader.Skip(':')) {
        const std::string type = reader.TakeLetters();
        if (type.empty()) {
            return Fail("missing type after ':'");
        }
        if (Contains(kTiaStringTypes, type)) {
            return Fail(StringTypeError(type));
        }
        const std::optional<Width> typeWidth = FindWidth(kTypeNames, type);
        if (!typeWidth) {
            return Fail("unknown type " + type);
        }
        if (*typeWidth != *width) {
            return Fail("type " + type + " is " + std::string(SizeText(*typeWidth)) + " but " + area +
                        " addresses " + std::string(SizeText(*width)));
        }
    }
    if (!reader.AtEnd()) {
        return Fail("unexpected text after the address");
    }
    return {address, {}};
}

} // namespace tavrino::cli
