// The address dialects and Identify on any text.
//
// An accepted DB59 address lies within the block, has a bit number 0 to 7
// (0 unless it is a bit), has the width that its area letter (DBX, DBB, DBW,
// DBD), its comma type name or its TIA type gives, and comes back unchanged
// when it is written in STEP 7, in TIA (with and without its type), in the
// comma form or in lower case and parsed again. Case and surrounding blanks
// never change the answer.
//
// Identify agrees with both parsers: panel input gets the panel's answer and,
// inside the block, the address of its byte and bit; a full address gets the
// parser's address and the meaning of the bits it covers. The address it
// names, written in STEP 7 or typed as the panel's byte.bit, is identified
// again as the same address with the same meaning.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/address_dialect.h"
#include "cli/identify.h"
#include "core/bit_lookup.h"
#include "fuzz/fuzz_check.h"

namespace {

using tavrino::DataAddress;
using tavrino::Width;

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
    Width width;
};

// Each name with the width it stands for, as engineers write them.
constexpr std::array<NamedWidth, 4> kAreaLetters{{
    {"DBX", Width::Bit},
    {"DBB", Width::Byte},
    {"DBW", Width::Word},
    {"DBD", Width::DoubleWord},
}};
constexpr std::array<NamedWidth, 15> kCommaTypes{{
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
constexpr std::array<NamedWidth, 15> kTiaTypes{{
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
std::optional<Width> WidthOf(const std::array<NamedWidth, N>& names, std::string_view name)
{
    for (const NamedWidth& entry : names) {
        if (entry.name == name) {
            return entry.width;
        }
    }
    return std::nullopt;
}

std::string UpperLetters(std::string_view text, std::size_t& i)
{
    std::string letters;
    while (i < text.size() && IsLetter(text[i])) {
        letters += Upper(text[i++]);
    }
    return letters;
}

// The width that the names in an accepted text give: the area letters after
// "DB59." or the type after "DB59,", and the TIA type after ':' if there is
// one. Nothing when they disagree.
std::optional<Width> NamedWidthOf(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t%");
    UpperLetters(text, i);
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    const bool comma = i < text.size() && text[i] == ',';
    ++i;
    const std::string area = UpperLetters(text, i);
    const auto width = comma ? WidthOf(kCommaTypes, area) : WidthOf(kAreaLetters, area);
    const std::size_t colon = text.find(':', i);
    if (colon == std::string_view::npos) {
        return width;
    }
    i = colon + 1;
    const auto typeWidth = WidthOf(kTiaTypes, UpperLetters(text, i));
    return typeWidth == width ? width : std::nullopt;
}

std::string ByteText(const DataAddress& address)
{
    std::string text = std::to_string(address.byte);
    if (address.width == Width::Bit) {
        text += '.';
        text += std::to_string(address.bit);
    }
    return text;
}

std::string CommaForm(const DataAddress& address)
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

void CheckAddress(const DataAddress& address)
{
    using namespace tavrino;
    using namespace tavrino::cli;
    FUZZ_CHECK(address.byte >= 0 && address.byte + ByteCount(address.width) - 1 <= kHighestByte);
    FUZZ_CHECK(address.bit >= 0 && address.bit <= 7);
    FUZZ_CHECK(address.width == Width::Bit || address.bit == 0);
}

// Every way of writing the address reads back as the address.
void CheckWrittenForms(const DataAddress& address)
{
    using namespace tavrino;
    using namespace tavrino::cli;
    const std::string step7 = AddressText(address);
    const std::string tia = AddressText(address, Notation::Tia);
    FUZZ_CHECK(tia == "%" + step7);
    for (const std::string& text : {step7, tia, tia + ":" + std::string(TypeName(address.width)),
                                    Lowered(step7), CommaForm(address), Lowered(CommaForm(address))}) {
        FUZZ_CHECK(ParseDataBlockAddress(text).address == address);
    }
}

void CheckIdentify(std::string_view text)
{
    using namespace tavrino;
    using namespace tavrino::cli;
    const Identification id = Identify(text);
    FUZZ_CHECK(id.rejected == !id.error.empty());
    FUZZ_CHECK(id.rejected == id.meaning.empty());
    FUZZ_CHECK(!(id.rejected && id.address));
    FUZZ_CHECK(!id.otherArea || id.rejected);

    const BitLookup panel = LookUpBit(text);
    if (!panel.rejected) {
        FUZZ_CHECK(!id.rejected && id.meaning == panel.resultText);
        const bool inBlock = panel.byte >= 0 && panel.byte <= kHighestByte;
        FUZZ_CHECK(id.address.has_value() == inBlock);
        FUZZ_CHECK(!inBlock || id.address == (DataAddress{Width::Bit, panel.byte, panel.bit}));
    } else if (const DialectParse parsed = ParseDataBlockAddress(text); parsed.address) {
        FUZZ_CHECK(id.address == parsed.address && id.meaning == tavrino::AddressMeaning(*parsed.address));
    }
    if (!id.address) {
        return;
    }
    CheckAddress(*id.address);
    const Identification again = Identify(AddressText(*id.address));
    FUZZ_CHECK(again.address == id.address && again.meaning == id.meaning);
    if (id.address->width == Width::Bit) {
        const Identification typed = Identify(ByteText(*id.address));
        FUZZ_CHECK(typed.address == id.address && typed.meaning == id.meaning);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrino;
    using namespace tavrino::cli;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DialectParse parsed = ParseDataBlockAddress(text);
    FUZZ_CHECK(parsed.address.has_value() == parsed.error.empty());
    FUZZ_CHECK(!(parsed.address && parsed.otherArea));

    // Neither case nor surrounding blanks change the answer.
    for (const std::string& variant : {Lowered(text), " \t" + text + "\t "}) {
        const DialectParse other = ParseDataBlockAddress(variant);
        FUZZ_CHECK(other.address == parsed.address && other.otherArea == parsed.otherArea);
    }
    if (parsed.address) {
        CheckAddress(*parsed.address);
        FUZZ_CHECK(NamedWidthOf(text) == parsed.address->width);
        FUZZ_CHECK(StartsWithAreaName(text));
        CheckWrittenForms(*parsed.address);
    }
    CheckIdentify(text);
    return 0;
}
