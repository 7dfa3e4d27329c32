// The address dialects and Identify on any text.
//
// An accepted text names a DB59 address or a range, never both. An address
// lies within the block, has a bit number 0 to 7 (0 unless it is a bit) and,
// in the STEP 7, TIA and comma forms, has the width that its area letter
// (DBX, DBB, DBW, DBD), its comma type name or its TIA type gives. A range
// lies within the block, holds at least one element, starts at bit 0 unless
// it is of BOOL, and is no single element of 1 bit to 4 bytes (that is an
// address).
//
// Every accepted address comes back unchanged when it is written in STEP 7,
// in TIA (with and without its type), in the comma form, in PLC4X's short
// form, in the .NET clients' form, as the ANY pointer of one element or in
// lower case and parsed again. Every accepted range comes back unchanged
// from its ANY pointer, from PLC4X's long and short forms with a count and,
// where its type has a code there, from the .NET clients' form. Case and
// surrounding blanks never change the answer.
//
// Identify agrees with both parsers: panel input gets the panel's answer and,
// inside the block, the address of its byte and bit; a full address or range
// gets the parser's answer and the meaning of the bits it covers. What it
// names, written in STEP 7 (a range as its ANY pointer) or typed as the
// panel's byte.bit, is identified again as the same with the same meaning.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bit_lookup.h"
#include "core/identify.h"
#include "fuzz/fuzz_check.h"
#include "s7/address_syntax.h"

namespace s7 = tavrino::s7;

namespace {

using tavrino::s7::DataAddress;
using tavrino::s7::DataRange;
using tavrino::s7::ElementType;
using tavrino::s7::Width;

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct NamedWidth {
    std::string_view name;
    std::optional<s7::Width> width; // none for the 8-byte types
};

// Each name with the width it stands for, as engineers write them.
constexpr std::array<NamedWidth, 4> kAreaLetters{{
    {"DBX", s7::Width::Bit},
    {"DBB", s7::Width::Byte},
    {"DBW", s7::Width::Word},
    {"DBD", s7::Width::DoubleWord},
}};
constexpr std::array<NamedWidth, 29> kCommaTypes{{
    {"X", s7::Width::Bit},
    {"B", s7::Width::Byte},
    {"BYTE", s7::Width::Byte},
    {"C", s7::Width::Byte},
    {"CHAR", s7::Width::Byte},
    {"I", s7::Width::Word},
    {"INT", s7::Width::Word},
    {"W", s7::Width::Word},
    {"WORD", s7::Width::Word},
    {"DI", s7::Width::DoubleWord},
    {"DINT", s7::Width::DoubleWord},
    {"DW", s7::Width::DoubleWord},
    {"DWORD", s7::Width::DoubleWord},
    {"R", s7::Width::DoubleWord},
    {"REAL", s7::Width::DoubleWord},
    {"SINT", s7::Width::Byte},
    {"USINT", s7::Width::Byte},
    {"UINT", s7::Width::Word},
    {"S5TIME", s7::Width::Word},
    {"DATE", s7::Width::Word},
    {"UDINT", s7::Width::DoubleWord},
    {"TIME", s7::Width::DoubleWord},
    {"TIME_OF_DAY", s7::Width::DoubleWord},
    {"TOD", s7::Width::DoubleWord},
    {"LWORD", std::nullopt},
    {"LINT", std::nullopt},
    {"ULINT", std::nullopt},
    {"LREAL", std::nullopt},
    {"LTIME", std::nullopt},
}};
constexpr std::array<NamedWidth, 22> kTiaTypes{{
    {"BOOL", s7::Width::Bit},         {"BYTE", s7::Width::Byte},
    {"CHAR", s7::Width::Byte},        {"SINT", s7::Width::Byte},
    {"USINT", s7::Width::Byte},       {"WORD", s7::Width::Word},
    {"INT", s7::Width::Word},         {"UINT", s7::Width::Word},
    {"S5TIME", s7::Width::Word},      {"DATE", s7::Width::Word},
    {"DWORD", s7::Width::DoubleWord}, {"DINT", s7::Width::DoubleWord},
    {"UDINT", s7::Width::DoubleWord}, {"REAL", s7::Width::DoubleWord},
    {"TIME", s7::Width::DoubleWord},  {"TIME_OF_DAY", s7::Width::DoubleWord},
    {"TOD", s7::Width::DoubleWord},   {"LWORD", std::nullopt},
    {"LINT", std::nullopt},           {"ULINT", std::nullopt},
    {"LREAL", std::nullopt},          {"LTIME", std::nullopt},
}};

// The .NET clients' code of a type, where it has one.
std::optional<std::string_view> OffsetCode(s7::ElementType type)
{
    switch (type) {
    case s7::ElementType::Bool:
        return "x";
    case s7::ElementType::Byte:
        return "b";
    case s7::ElementType::Char:
        return "c";
    case s7::ElementType::SInt:
        return "si";
    case s7::ElementType::Word:
        return "w";
    case s7::ElementType::Int:
        return "i";
    case s7::ElementType::DWord:
        return "dw";
    case s7::ElementType::DInt:
        return "di";
    case s7::ElementType::Real:
        return "r";
    case s7::ElementType::LWord:
        return "lw";
    case s7::ElementType::LInt:
        return "li";
    default:
        return std::nullopt;
    }
}

template <std::size_t N>
std::optional<std::optional<s7::Width>> WidthOf(const std::array<NamedWidth, N>& names, std::string_view name)
{
    for (const NamedWidth& entry : names) {
        if (entry.name == name) {
            return entry.width;
        }
    }
    return std::nullopt;
}

// The letters in upper case; S5TIME and TIME_OF_DAY whole.
std::string UpperName(std::string_view text, std::size_t& i)
{
    std::string letters;
    while (i < text.size() && IsLetter(text[i])) {
        letters += Upper(text[i++]);
    }
    for (const std::string_view more : {std::string_view("5TIME"), std::string_view("_OF_DAY")}) {
        const std::string_view stem = more == "5TIME" ? "S" : "TIME";
        std::string next;
        for (std::size_t k = i; k < text.size() && k < i + more.size(); ++k) {
            next += Upper(text[k]);
        }
        const std::size_t after = i + more.size();
        if (letters == stem && next == more &&
            (after >= text.size() || (!IsLetter(text[after]) && text[after] != '_'))) {
            letters += more;
            i = after;
        }
    }
    return letters;
}

// The STEP 7, TIA and comma forms without a count: a name (an area or a
// type) straight after "DB59." or "DB59,".
bool IsNamedForm(std::string_view text)
{
    if (text.find_first_of("#[") != std::string_view::npos) {
        return false;
    }
    std::size_t i = text.find_first_not_of(" \t%");
    UpperName(text, i);
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i + 1 < text.size() && (text[i] == ',' || (text[i] == '.' && IsLetter(text[i + 1])));
}

// The width that the names of an accepted text of a named form give: the
// area letters after "DB59." or the type after "DB59,", and the TIA type
// after ':' if there is one. Nothing when they disagree.
std::optional<s7::Width> NamedWidthOf(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t%");
    UpperName(text, i);
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    const bool comma = text[i] == ',';
    ++i;
    const std::string area = UpperName(text, i);
    const auto width = comma ? WidthOf(kCommaTypes, area) : WidthOf(kAreaLetters, area);
    if (!width) {
        return std::nullopt;
    }
    const std::size_t colon = text.find(':', i);
    if (colon == std::string_view::npos) {
        return *width;
    }
    i = colon + 1;
    const auto typeWidth = WidthOf(kTiaTypes, UpperName(text, i));
    return typeWidth && *typeWidth == *width ? *width : std::nullopt;
}

std::string ByteText(const s7::DataAddress& address)
{
    std::string text = std::to_string(address.byte);
    if (address.width == s7::Width::Bit) {
        text += '.';
        text += std::to_string(address.bit);
    }
    return text;
}

std::string CommaForm(const s7::DataAddress& address)
{
    constexpr std::array<std::string_view, 4> kTypes{"X", "BYTE", "INT", "REAL"};
    return "DB59," + std::string(kTypes[static_cast<std::size_t>(address.width)]) + ByteText(address);
}

std::string Lowered(std::string text)
{
    for (char& c : text) {
        c = Lower(c);
    }
    return text;
}

// The start of a range, or of one element, in PLC4X's short form and its
// long form, the .NET clients' form, and its type.
std::string ShortStart(const s7::DataRange& range)
{
    std::string text = "%DB59:" + std::to_string(range.byte);
    if (range.type == s7::ElementType::Bool) {
        text += '.' + std::to_string(range.bit);
    }
    return text + ':' + std::string(s7::TypeName(range.type));
}

std::string LongStart(const s7::DataRange& range)
{
    constexpr std::array<std::string_view, 4> kAreas{"DBX", "DBB", "DBW", "DBD"};
    const std::optional<s7::Width> width = s7::WidthOf(range.type);
    std::string text = "%DB59." + std::string(width ? kAreas[static_cast<std::size_t>(*width)] : "DBX") +
                       std::to_string(range.byte);
    if (!width || width == s7::Width::Bit) {
        text += '.' + std::to_string(range.bit);
    }
    return text + ':' + std::string(s7::TypeName(range.type));
}

std::optional<std::string> OffsetStart(const s7::DataRange& range)
{
    const std::optional<std::string_view> code = OffsetCode(range.type);
    if (!code) {
        return std::nullopt;
    }
    std::string text = "DB59." + std::to_string(range.byte) + ',' + std::string(*code);
    if (range.type == s7::ElementType::Bool) {
        text += std::to_string(range.bit);
    }
    return text;
}

void CheckAddress(const s7::DataAddress& address)
{
    using namespace tavrino;
    FUZZ_CHECK(address.byte >= 0 && address.byte + s7::ByteCount(address.width) - 1 <= s7::kHighestByte);
    FUZZ_CHECK(address.bit >= 0 && address.bit <= 7);
    FUZZ_CHECK(address.width == s7::Width::Bit || address.bit == 0);
}

void CheckRange(const s7::DataRange& range)
{
    using namespace tavrino;
    const s7::BitSpan bits = s7::SpanOf(range);
    FUZZ_CHECK(range.byte >= 0 && range.count >= 1 && (bits.end - 1) / 8 <= s7::kHighestByte);
    FUZZ_CHECK(range.bit >= 0 && range.bit <= 7);
    FUZZ_CHECK(range.type == s7::ElementType::Bool || range.bit == 0);
    FUZZ_CHECK(!s7::SingleAddress(range));
}

// Every way of writing the address reads back as the address.
void CheckWrittenForms(const s7::DataAddress& address)
{
    using namespace tavrino;
    const std::string step7 = s7::AddressText(address);
    const std::string tia = s7::AddressText(address, s7::Notation::Tia);
    FUZZ_CHECK(tia == "%" + step7);
    constexpr std::array<s7::ElementType, 4> kPlainTypes{s7::ElementType::Bool, s7::ElementType::Byte,
                                                         s7::ElementType::Word, s7::ElementType::DWord};
    const s7::DataRange one{address.byte, address.bit, kPlainTypes[static_cast<std::size_t>(address.width)],
                            1};
    for (const std::string& text :
         {step7, tia, tia + ":" + std::string(s7::TypeName(address.width)), Lowered(step7),
          CommaForm(address), Lowered(CommaForm(address)), ShortStart(one), *OffsetStart(one),
          s7::RangeText(one), LongStart(one) + "[1]"}) {
        const s7::AddressParse parsed = s7::ParseDataBlockAddress(text).value_or(s7::AddressParse{});
        FUZZ_CHECK(parsed.address == address && !parsed.range);
    }
}

// Every way of writing the range reads back as the range.
void CheckWrittenForms(const s7::DataRange& range)
{
    using namespace tavrino;
    const std::string count = std::to_string(range.count);
    std::vector<std::string> texts{s7::RangeText(range), Lowered(s7::RangeText(range)),
                                   ShortStart(range) + '[' + count + ']',
                                   LongStart(range) + '[' + count + ']'};
    if (const std::optional<std::string> offset = OffsetStart(range)) {
        texts.push_back(*offset + ',' + count);
    }
    for (const std::string& text : texts) {
        const s7::AddressParse parsed = s7::ParseDataBlockAddress(text).value_or(s7::AddressParse{});
        FUZZ_CHECK(parsed.range == range && !parsed.address);
    }
}

void CheckIdentify(std::string_view text)
{
    using namespace tavrino;
    const Identification id = Identify(text);
    FUZZ_CHECK(id.rejected == !id.error.empty());
    FUZZ_CHECK(id.rejected == id.meaning.empty());
    FUZZ_CHECK(!(id.rejected && id.NamesData()));
    FUZZ_CHECK(!(id.address && id.range));
    FUZZ_CHECK(!id.otherArea || id.rejected);

    const BitLookup panel = LookUpBit(text);
    if (!panel.rejected) {
        FUZZ_CHECK(!id.rejected && id.meaning == panel.resultText && !id.range);
        const bool inBlock = panel.byte >= 0 && panel.byte <= s7::kHighestByte;
        FUZZ_CHECK(id.address.has_value() == inBlock);
        FUZZ_CHECK(!inBlock || id.address == (s7::DataAddress{s7::Width::Bit, panel.byte, panel.bit}));
    } else if (const auto parsed = s7::ParseDataBlockAddress(text); parsed && parsed->Accepted()) {
        FUZZ_CHECK(id.address == parsed->address && id.range == parsed->range);
        FUZZ_CHECK(id.meaning == (parsed->address ? AddressMeaning(*parsed->address)
                                                  : RangeMeaning(s7::SpanOf(*parsed->range))));
    }
    if (!id.NamesData()) {
        return;
    }
    std::string step7;
    id.AppendStep7Text(step7);
    const Identification again = Identify(step7);
    FUZZ_CHECK(again.address == id.address && again.range == id.range && again.meaning == id.meaning);
    if (id.range) {
        CheckRange(*id.range);
        return;
    }
    CheckAddress(*id.address);
    if (id.address->width == s7::Width::Bit) {
        const Identification typed = Identify(ByteText(*id.address));
        FUZZ_CHECK(typed.address == id.address && typed.meaning == id.meaning);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrino;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<s7::AddressParse> read = s7::ParseDataBlockAddress(text);
    // What does not start like an S7 address is the panel's.
    const s7::AddressParse parsed = read.value_or(s7::AddressParse{});
    FUZZ_CHECK(!read || parsed.Accepted() != parsed.problem.has_value());
    FUZZ_CHECK(!(parsed.address && parsed.range));
    FUZZ_CHECK(!(parsed.Accepted() && parsed.otherArea));

    // Neither case nor surrounding blanks change the answer.
    for (const std::string& variant : {Lowered(text), " \t" + text + "\t "}) {
        const std::optional<s7::AddressParse> other = s7::ParseDataBlockAddress(variant);
        FUZZ_CHECK(other.has_value() == read.has_value());
        FUZZ_CHECK(!other || (other->address == parsed.address && other->range == parsed.range &&
                              other->otherArea == parsed.otherArea));
    }
    if (parsed.address) {
        CheckAddress(*parsed.address);
        FUZZ_CHECK(!IsNamedForm(text) || NamedWidthOf(text) == parsed.address->width);
        CheckWrittenForms(*parsed.address);
    }
    if (parsed.range) {
        CheckRange(*parsed.range);
        CheckWrittenForms(*parsed.range);
    }
    CheckIdentify(text);
    return 0;
}
