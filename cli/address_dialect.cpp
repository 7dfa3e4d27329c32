#include "address_dialect.h"

#include <array>
#include <utility>

#include "core/bit_address.h"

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

constexpr std::array<AreaName, 4> kCommaAreas{{
    {"X", Width::Bit},
    {"B", Width::Byte},
    {"W", Width::Word},
    {"DW", Width::DoubleWord},
}};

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

DialectParse Fail(std::string message)
{
    return {std::nullopt, std::move(message)};
}

} // namespace

bool StartsWithAreaName(std::string_view text)
{
    text = Trim(text);
    return !text.empty() && (text.front() == '%' || IsLetter(text.front()));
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
        return Fail("area " + block + " is not data block DB59; only DB59 addresses are understood");
    }
    const std::string_view blockDigits = reader.TakeDigits();
    if (blockDigits.empty()) {
        return Fail("missing data block number after DB");
    }
    if (DigitsValue(blockDigits, kDataBlockNumber) != kDataBlockNumber) {
        return Fail("data block DB" + std::string(blockDigits) +
                    " is not DB59; only DB59 addresses are understood");
    }

    const bool commaForm = reader.Skip(',');
    if (!commaForm && !reader.Skip('.')) {
        return Fail(reader.AtEnd() ? "missing area after DB59, e.g. DB59.DBX88.5"
                                   : "expected '.' or ',' after DB59");
    }
    const std::string area = reader.TakeLetters();
    const std::optional<Width> width =
        commaForm ? FindWidth(kCommaAreas, area) : FindWidth(kStep7Areas, area);
    if (!width) {
        const std::string expected = commaForm ? "X, B, W or DW" : "DBX, DBB, DBW or DBD";
        return Fail(area.empty() ? "missing area after DB59; expected " + expected
                                 : "unknown area " + area + "; expected " + expected);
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
            return Fail("missing bit number: a bit address reads DB59.DBX<byte>.<bit>");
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
        return Fail(std::string(WidthNoun(*width)) + " takes no bit number");
    }

    if (reader.Skip(':')) {
        const std::string type = reader.TakeLetters();
        const std::optional<Width> typeWidth = FindWidth(kTypeNames, type);
        if (type.empty()) {
            return Fail("missing data type after ':'");
        }
        if (!typeWidth) {
            return Fail("unknown data type " + type);
        }
        if (*typeWidth != *width) {
            return Fail("data type " + type + " does not fit " + std::string(WidthNoun(*width)));
        }
    }
    if (!reader.AtEnd()) {
        return Fail("unexpected text after the address");
    }
    return {address, {}};
}

int ByteCount(Width width)
{
    switch (width) {
    case Width::Bit:
    case Width::Byte:
        return 1;
    case Width::Word:
        return 2;
    case Width::DoubleWord:
        return 4;
    }
    return 1;
}

std::string_view TypeName(Width width)
{
    switch (width) {
    case Width::Bit:
        return "BOOL";
    case Width::Byte:
        return "BYTE";
    case Width::Word:
        return "WORD";
    case Width::DoubleWord:
        return "DWORD";
    }
    return "BOOL";
}

std::string AddressText(const DataAddress& address, Notation notation)
{
    std::string text;
    switch (address.width) {
    case Width::Bit:
        text = BitAddressText(std::to_string(address.byte) + "." + std::to_string(address.bit));
        break;
    case Width::Byte:
        text = "DB59.DBB" + std::to_string(address.byte);
        break;
    case Width::Word:
        text = WordAddressText(address.byte);
        break;
    case Width::DoubleWord:
        text = DoubleWordAddressText(address.byte);
        break;
    }
    return notation == Notation::Tia ? "%" + text : text;
}

} // namespace tavrino::cli
