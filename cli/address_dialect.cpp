#include "address_dialect.h"

#include <array>
#include <utility>

namespace tavrino::cli {
namespace {

constexpr std::int32_t kDataBlockNumber = 59;
// The bits of the block: a longer range ends past it wherever it starts.
constexpr std::int32_t kBlockBits = (kHighestByte + 1) * 8;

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

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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
    bool NextIsDigit() const
    {
        return !rest_.empty() && IsDigit(rest_.front());
    }
    bool Skip(char c)
    {
        if (!Next(c)) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }
    // Skips `word` (upper case) when the text goes on with it in any case.
    bool SkipWord(std::string_view word)
    {
        if (!StartsWith(word)) {
            return false;
        }
        rest_.remove_prefix(word.size());
        return true;
    }
    // True when there was at least one blank.
    bool SkipBlanks()
    {
        const std::size_t size = rest_.size();
        while (!rest_.empty() && IsBlank(rest_.front())) {
            rest_.remove_prefix(1);
        }
        return rest_.size() < size;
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
    // A type name in upper case: its letters, with the digit of S5TIME and
    // the underscores of TIME_OF_DAY, the two names that hold more.
    std::string TakeTypeName()
    {
        std::string name = TakeLetters();
        if (name == "S" && SkipWholeWord("5TIME")) {
            name = "S5TIME";
        } else if (name == "TIME" && SkipWholeWord("_OF_DAY")) {
            name = "TIME_OF_DAY";
        }
        return name;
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
    bool StartsWith(std::string_view word) const
    {
        if (rest_.size() < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (Upper(rest_[i]) != word[i]) {
                return false;
            }
        }
        return true;
    }
    // SkipWord, when no letter or '_' follows the word.
    bool SkipWholeWord(std::string_view word)
    {
        if (!StartsWith(word) ||
            (rest_.size() > word.size() && (IsLetter(rest_[word.size()]) || rest_[word.size()] == '_'))) {
            return false;
        }
        rest_.remove_prefix(word.size());
        return true;
    }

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

struct NamedType {
    std::string_view name;
    ElementType type;
};

// The type names of the comma form, as the S7 communication libraries write
// them (DB59,INT79, DB59,R1006), and the longer elementary names; only X
// takes a bit number.
constexpr std::array<NamedType, 29> kCommaTypes{{
    {"X", ElementType::Bool},
    {"B", ElementType::Byte},
    {"BYTE", ElementType::Byte},
    {"C", ElementType::Char},
    {"CHAR", ElementType::Char},
    {"I", ElementType::Int},
    {"INT", ElementType::Int},
    {"W", ElementType::Word},
    {"WORD", ElementType::Word},
    {"DI", ElementType::DInt},
    {"DINT", ElementType::DInt},
    {"DW", ElementType::DWord},
    {"DWORD", ElementType::DWord},
    {"R", ElementType::Real},
    {"REAL", ElementType::Real},
    {"SINT", ElementType::SInt},
    {"USINT", ElementType::USInt},
    {"UINT", ElementType::UInt},
    {"S5TIME", ElementType::S5Time},
    {"DATE", ElementType::Date},
    {"UDINT", ElementType::UDInt},
    {"TIME", ElementType::Time},
    {"TIME_OF_DAY", ElementType::TimeOfDay},
    {"TOD", ElementType::TimeOfDay},
    {"LWORD", ElementType::LWord},
    {"LINT", ElementType::LInt},
    {"ULINT", ElementType::ULInt},
    {"LREAL", ElementType::LReal},
    {"LTIME", ElementType::LTime},
}};
// What a refusal suggests: the libraries' own names; --help lists the rest.
constexpr std::string_view kCommaTypeList =
    "X, B, BYTE, C, CHAR, I, INT, W, WORD, DI, DINT, DW, DWORD, R or REAL";

// Every elementary type by its STEP 7 name, and TIA's TOD: what TIA and
// PLC4X append after ':' and what an ANY pointer names.
constexpr std::array<NamedType, 22> kTypeNames{{
    {"BOOL", ElementType::Bool},     {"BYTE", ElementType::Byte},
    {"CHAR", ElementType::Char},     {"SINT", ElementType::SInt},
    {"USINT", ElementType::USInt},   {"WORD", ElementType::Word},
    {"INT", ElementType::Int},       {"UINT", ElementType::UInt},
    {"S5TIME", ElementType::S5Time}, {"DATE", ElementType::Date},
    {"DWORD", ElementType::DWord},   {"DINT", ElementType::DInt},
    {"UDINT", ElementType::UDInt},   {"REAL", ElementType::Real},
    {"TIME", ElementType::Time},     {"TIME_OF_DAY", ElementType::TimeOfDay},
    {"TOD", ElementType::TimeOfDay}, {"LWORD", ElementType::LWord},
    {"LINT", ElementType::LInt},     {"ULINT", ElementType::ULInt},
    {"LREAL", ElementType::LReal},   {"LTIME", ElementType::LTime},
}};

// The type codes of the .NET clients' form DB59.<byte>,<type>[,<count>]
// (DB59.130,x0, DB59.1006,dw), in lower case as they write them; only x
// takes a bit number.
constexpr std::array<NamedType, 11> kOffsetTypes{{
    {"x", ElementType::Bool},
    {"b", ElementType::Byte},
    {"c", ElementType::Char},
    {"si", ElementType::SInt},
    {"w", ElementType::Word},
    {"i", ElementType::Int},
    {"dw", ElementType::DWord},
    {"di", ElementType::DInt},
    {"r", ElementType::Real},
    {"lw", ElementType::LWord},
    {"li", ElementType::LInt},
}};
constexpr std::string_view kOffsetForm =
    "the form DB59.<byte>,<type> takes x<bit>, b, c, si, w, i, dw, di, r, lw or li";

constexpr std::string_view kAnyPointerForm = "an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>";

// A string spans a length byte and its characters, so it has no single
// address of one of the four widths.
constexpr std::array<std::string_view, 2> kCommaStringTypes{"S", "STRING"};
constexpr std::array<std::string_view, 2> kTiaStringTypes{"STRING", "WSTRING"};
constexpr std::array<std::string_view, 3> kOffsetStringTypes{"s", "ws", "wc"};

// The memory areas of an S7 controller, English and German mnemonics. A text
// that starts with one of them is an address, only not one of DB59.
constexpr std::array<std::string_view, 49> kS7AreaNames{
    "DB",  "DI",  "DBX", "DBB", "DBW", "DBD", "DIX", "DIB", "DIW", "DID", "I",  "IB",  "IW",
    "ID",  "Q",   "QB",  "QW",  "QD",  "E",   "EB",  "EW",  "ED",  "A",   "AB", "AW",  "AD",
    "M",   "MB",  "MW",  "MD",  "L",   "LB",  "LW",  "LD",  "T",   "C",   "Z",  "PIB", "PIW",
    "PID", "PQB", "PQW", "PQD", "PEB", "PEW", "PED", "PAB", "PAW", "PAD"};

std::optional<Width> FindWidth(std::string_view area)
{
    for (const auto& entry : kStep7Areas) {
        if (entry.name == area) {
            return entry.width;
        }
    }
    return std::nullopt;
}

template <std::size_t N>
std::optional<ElementType> FindType(const std::array<NamedType, N>& names, std::string_view name)
{
    for (const auto& entry : names) {
        if (entry.name == name) {
            return entry.type;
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

// The type that an area of that width reads when no type is appended.
ElementType PlainType(Width width)
{
    switch (width) {
    case Width::Bit:
        return ElementType::Bool;
    case Width::Byte:
        return ElementType::Byte;
    case Width::Word:
        return ElementType::Word;
    case Width::DoubleWord:
        return ElementType::DWord;
    }
    return ElementType::Bool;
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

std::string SizeText(ElementType type)
{
    const std::int64_t bits = ElementBits(type);
    if (bits == 1) {
        return "a bit";
    }
    return bits == 8 ? "1 byte" : std::to_string(bits / 8) + " bytes";
}

std::string Lowered(std::string text)
{
    for (char& c : text) {
        c = Lower(c);
    }
    return text;
}

DialectParse Fail(std::string message)
{
    return {std::nullopt, std::nullopt, std::move(message)};
}

DialectParse OtherArea(std::string message)
{
    return {std::nullopt, std::nullopt, std::move(message), true};
}

std::string StringTypeError(std::string_view type)
{
    return "type " + std::string(type) +
           " is a string; only bit, byte, word and double word types are understood";
}

constexpr std::string_view kOutsideBlock = "the address must lie within bytes 0 to 65535";

// What a form names, before the checks that every form shares.
struct Element {
    std::int32_t byte = 0;
    std::int32_t bit = 0; // 0 unless the type is BOOL
    ElementType type = ElementType::Bool;
    std::optional<std::int32_t> count; // written (P#, [3], ,3): a range
};

// A range where one is written or where the type is longer than a double
// word; the address of the element's width otherwise.
DialectParse Finish(const Element& element)
{
    const bool range = element.count.has_value() || !WidthOf(element.type);
    const DataRange named{element.byte, element.bit, element.type, element.count.value_or(1)};
    const std::int64_t lastByte = (SpanOf(named).end - 1) / 8;
    if (lastByte > kHighestByte) {
        return Fail(range ? "the range must lie within bytes 0 to " + std::to_string(kHighestByte) +
                                "; it ends in byte " + std::to_string(lastByte)
                          : std::string(kOutsideBlock));
    }
    if (const std::optional<DataAddress> single = SingleAddress(named)) {
        return {single, std::nullopt, {}};
    }
    return {std::nullopt, named, {}};
}

// The bit number after its point, or the reason why there is none.
std::optional<std::int32_t> TakeBit(Reader& reader, std::string& error)
{
    if (reader.AtEnd()) {
        error = "missing bit number after the point";
        return std::nullopt;
    }
    const std::string_view digits = reader.TakeDigits();
    const std::optional<std::int32_t> bit = digits.empty() ? std::nullopt : DigitsValue(digits, 7);
    if (!bit) {
        error = "bit number must be 0 to 7";
    }
    return bit;
}

// The element count of a range, at least 1, or the reason why there is
// none. A count beyond the block's bits is refused as a range past its end.
std::optional<std::int32_t> TakeCount(Reader& reader, std::string_view missing, std::string& error)
{
    const bool negative = reader.Skip('-');
    const std::string_view digits = reader.TakeDigits();
    if (digits.empty()) {
        error = missing;
        return std::nullopt;
    }
    const std::optional<std::int32_t> count = DigitsValue(digits, kBlockBits);
    if (count == 0) {
        error = "a count of 0 names no element; the count must be at least 1";
    } else if (negative) {
        error = "a negative count names no element; the count must be at least 1";
    } else if (!count) {
        error = "the range must lie within bytes 0 to " + std::to_string(kHighestByte);
    } else {
        return count;
    }
    return std::nullopt;
}

// "[3]" after a type, as PLC4X writes an array (%DB59:1010:INT[3]).
std::optional<std::int32_t> TakeBracketCount(Reader& reader, std::string& error)
{
    const std::optional<std::int32_t> count = TakeCount(reader, "missing element count after '['", error);
    if (count && !reader.Skip(']')) {
        error = "expected ']' after the element count";
        return std::nullopt;
    }
    return count;
}

// DB59, the block every form names; the failure when it is not there.
std::optional<DialectParse> ReadDataBlock(Reader& reader, bool anyPointer)
{
    const std::string block = reader.TakeLetters();
    if (block.empty()) {
        return Fail(anyPointer ? std::string(kAnyPointerForm)
                               : "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5");
    }
    if (FindWidth(block)) {
        return Fail(std::string("missing data block: write ") + (anyPointer ? "P#" : "") + "DB59." + block +
                    "...");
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
    return std::nullopt;
}

// After "DB59." or "DB59,": the STEP 7 area whose letter gives the width
// (DBW79), or the comma form's type (INT79), with TIA's or PLC4X's type and
// count after ':' (%DB59.DBX262.0:BOOL[256]).
DialectParse ParseAreaForm(Reader& reader, bool commaForm)
{
    const std::string area = commaForm ? reader.TakeTypeName() : reader.TakeLetters();
    if (commaForm && Contains(kCommaStringTypes, area)) {
        return Fail(StringTypeError(area));
    }
    std::optional<ElementType> areaType;
    if (commaForm) {
        areaType = FindType(kCommaTypes, area);
    } else if (const std::optional<Width> width = FindWidth(area)) {
        areaType = PlainType(*width);
    }
    if (!areaType) {
        if (commaForm) {
            return Fail(area.empty() ? "missing type after DB59,; expected " + std::string(kCommaTypeList)
                                     : "unknown type " + area + "; expected " + std::string(kCommaTypeList));
        }
        return Fail(area.empty() ? "missing area after DB59; expected DBX, DBB, DBW or DBD"
                                 : "unknown area " + area + "; expected DBX, DBB, DBW or DBD");
    }
    const std::optional<Width> width = WidthOf(*areaType);

    reader.SkipBlanks();
    const std::string_view byteDigits = reader.TakeDigits();
    if (byteDigits.empty()) {
        return Fail("missing byte number after " + area);
    }
    // An element of one of the four widths must fit in the block whatever
    // follows; a longer one is a range, whose end Finish checks.
    const std::optional<std::int32_t> byte =
        DigitsValue(byteDigits, kHighestByte - (width ? ByteCount(*width) : 1) + 1);
    if (!byte) {
        return Fail(std::string(kOutsideBlock));
    }

    Element element{*byte, 0, *areaType, std::nullopt};
    if (width == Width::Bit) {
        if (!reader.Skip('.')) {
            return Fail(commaForm ? "missing bit number: type X reads DB59,X<byte>.<bit>"
                                  : "missing bit number: a bit address reads DB59.DBX<byte>.<bit>");
        }
        std::string error;
        const std::optional<std::int32_t> bit = TakeBit(reader, error);
        if (!bit) {
            return Fail(std::move(error));
        }
        element.bit = *bit;
    } else if (reader.Next('.')) {
        return Fail(commaForm || !width ? "type " + area + " takes no bit number"
                                        : std::string(WidthNoun(*width)) + " takes no bit number");
    }

    if (reader.Skip(':')) {
        const std::string type = reader.TakeTypeName();
        if (type.empty()) {
            return Fail("missing type after ':'");
        }
        if (Contains(kTiaStringTypes, type)) {
            return Fail(StringTypeError(type));
        }
        const std::optional<ElementType> named = FindType(kTypeNames, type);
        if (!named) {
            return Fail("unknown type " + type);
        }
        // PLC4X writes the 8-byte types after DBX: the 8 bytes from the
        // byte of the bit address.
        const bool longFromBit = width == Width::Bit && !WidthOf(*named);
        if (ElementBits(*named) != ElementBits(*areaType) && !longFromBit) {
            return Fail("type " + type + " is " + SizeText(*named) + " but " + area + " addresses " +
                        SizeText(*areaType));
        }
        if (longFromBit && element.bit != 0) {
            return Fail("type " + type + " starts at bit 0 of its byte");
        }
        element.type = *named;
        if (reader.Skip('[')) {
            std::string error;
            element.count = TakeBracketCount(reader, error);
            if (!element.count) {
                return Fail(std::move(error));
            }
        }
    }
    if (!reader.AtEnd()) {
        return Fail("unexpected text after the address");
    }
    return Finish(element);
}

// After "DB59:", PLC4X's short form: DB59:130.0:BOOL, DB59:79:INT,
// DB59:1010:INT[3]. Only BOOL has a bit number, and it must have one.
DialectParse ParseShortForm(Reader& reader)
{
    const std::string_view byteDigits = reader.TakeDigits();
    if (byteDigits.empty()) {
        return Fail("missing byte number after DB59:");
    }
    const std::optional<std::int32_t> byte = DigitsValue(byteDigits, kHighestByte);
    if (!byte) {
        return Fail(std::string(kOutsideBlock));
    }
    Element element{*byte, 0, ElementType::Bool, std::nullopt};
    const bool hasBit = reader.Skip('.');
    if (hasBit) {
        std::string error;
        const std::optional<std::int32_t> bit = TakeBit(reader, error);
        if (!bit) {
            return Fail(std::move(error));
        }
        element.bit = *bit;
    }
    if (!reader.Skip(':')) {
        return Fail(reader.AtEnd() ? "missing type: the short form reads DB59:<byte>:<type>, a bit "
                                     "DB59:<byte>.<bit>:BOOL"
                                   : "expected ':' and the type after the byte number");
    }
    const std::string type = reader.TakeTypeName();
    if (type.empty()) {
        return Fail("missing type after ':'");
    }
    if (Contains(kTiaStringTypes, type)) {
        return Fail(StringTypeError(type));
    }
    const std::optional<ElementType> named = FindType(kTypeNames, type);
    if (!named) {
        return Fail("unknown type " + type);
    }
    if (*named == ElementType::Bool && !hasBit) {
        return Fail("missing bit number: type BOOL reads DB59:<byte>.<bit>:BOOL");
    }
    if (*named != ElementType::Bool && hasBit) {
        return Fail("type " + type + " takes no bit number");
    }
    element.type = *named;
    if (reader.Skip('[')) {
        std::string error;
        element.count = TakeBracketCount(reader, error);
        if (!element.count) {
            return Fail(std::move(error));
        }
    }
    if (!reader.AtEnd()) {
        return Fail("unexpected text after the address");
    }
    return Finish(element);
}

// After "DB59." and a byte number with a comma: the form of the .NET S7
// clients, DB59.130,x0, DB59.1006,dw, DB59.262,x0,256.
DialectParse ParseOffsetForm(Reader& reader)
{
    const std::string_view byteDigits = reader.TakeDigits();
    reader.Skip(',');
    const std::optional<std::int32_t> byte = DigitsValue(byteDigits, kHighestByte);
    if (!byte) {
        return Fail(std::string(kOutsideBlock));
    }
    const std::string code = Lowered(reader.TakeLetters());
    if (Contains(kOffsetStringTypes, code)) {
        return Fail(StringTypeError(code));
    }
    const std::optional<ElementType> type = FindType(kOffsetTypes, code);
    if (!type) {
        return Fail((code.empty() ? "missing type; " : "unknown type " + code + "; ") +
                    std::string(kOffsetForm));
    }
    Element element{*byte, 0, *type, std::nullopt};
    if (*type == ElementType::Bool) {
        const std::string_view bitDigits = reader.TakeDigits();
        if (bitDigits.empty()) {
            return Fail("missing bit number: type x reads DB59.<byte>,x<bit>");
        }
        const std::optional<std::int32_t> bit = DigitsValue(bitDigits, 7);
        if (!bit) {
            return Fail("bit number must be 0 to 7");
        }
        element.bit = *bit;
    } else if (reader.NextIsDigit() || reader.Next('.')) {
        return Fail("type " + code + " takes no bit number");
    }
    if (reader.Skip(',')) {
        std::string error;
        element.count = TakeCount(reader, "missing count after the second comma", error);
        if (!element.count) {
            return Fail(std::move(error));
        }
    }
    if (!reader.AtEnd()) {
        return Fail("unexpected text after the address");
    }
    return Finish(element);
}

// After "P#": STEP 7's ANY pointer, P#DB59.DBX262.0 BOOL 256.
DialectParse ParseAnyPointer(Reader& reader)
{
    if (std::optional<DialectParse> failure = ReadDataBlock(reader, true)) {
        return std::move(*failure);
    }
    if (!reader.Skip('.') || reader.TakeLetters() != "DBX") {
        return Fail(std::string(kAnyPointerForm));
    }
    reader.SkipBlanks();
    const std::string_view byteDigits = reader.TakeDigits();
    if (byteDigits.empty()) {
        return Fail("missing byte number after DBX");
    }
    const std::optional<std::int32_t> byte = DigitsValue(byteDigits, kHighestByte);
    if (!byte) {
        return Fail("the range must lie within bytes 0 to " + std::to_string(kHighestByte));
    }
    if (!reader.Skip('.')) {
        return Fail("missing bit number: " + std::string(kAnyPointerForm));
    }
    std::string error;
    const std::optional<std::int32_t> bit = TakeBit(reader, error);
    if (!bit) {
        return Fail(std::move(error));
    }
    if (!reader.SkipBlanks()) {
        return Fail((reader.AtEnd() ? "missing type and count: " : "expected a blank before the type: ") +
                    std::string(kAnyPointerForm));
    }
    const std::string type = reader.TakeTypeName();
    if (type.empty()) {
        return Fail("missing type: " + std::string(kAnyPointerForm));
    }
    if (Contains(kTiaStringTypes, type)) {
        return Fail(StringTypeError(type));
    }
    const std::optional<ElementType> named = FindType(kTypeNames, type);
    if (!named) {
        return Fail("unknown type " + type);
    }
    if (*named != ElementType::Bool && *bit != 0) {
        return Fail("a range of " + type + " starts at bit 0; only a BOOL range starts at another bit");
    }
    if (!reader.SkipBlanks()) {
        return Fail((reader.AtEnd() ? "missing count: " : "expected a blank before the count: ") +
                    std::string(kAnyPointerForm));
    }
    const std::optional<std::int32_t> count =
        TakeCount(reader, "missing count: " + std::string(kAnyPointerForm), error);
    if (!count) {
        return Fail(std::move(error));
    }
    if (!reader.AtEnd()) {
        return Fail("unexpected text after the count");
    }
    return Finish({*byte, *bit, *named, count});
}

} // namespace

bool StartsWithAreaName(std::string_view text)
{
    Reader reader(Trim(text));
    return reader.Next('%') || reader.SkipWord("P#") || Contains(kS7AreaNames, reader.TakeLetters());
}

DialectParse ParseDataBlockAddress(std::string_view text)
{
    Reader reader(Trim(text));
    if (reader.SkipWord("P#")) {
        return ParseAnyPointer(reader);
    }
    reader.Skip('%');
    if (std::optional<DialectParse> failure = ReadDataBlock(reader, false)) {
        return std::move(*failure);
    }
    if (reader.Skip(',')) {
        return ParseAreaForm(reader, true);
    }
    if (reader.Skip(':')) {
        return ParseShortForm(reader);
    }
    if (!reader.Skip('.')) {
        return Fail(reader.AtEnd() ? "missing area after DB59, e.g. DB59.DBX88.5"
                                   : "expected '.' or ',' after DB59");
    }
    // A byte number straight after the point, with a comma after it, is the
    // .NET clients' form; any other text goes the STEP 7 way.
    Reader probe = reader;
    if (!probe.TakeDigits().empty() && probe.Next(',')) {
        return ParseOffsetForm(reader);
    }
    return ParseAreaForm(reader, false);
}

} // namespace tavrino::cli
