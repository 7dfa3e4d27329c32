#include "address_syntax.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "cursor.h"

namespace tavrino::s7 {
namespace {

// What a refusal of the comma form suggests: the libraries' own names;
// --help lists the rest.
constexpr std::string_view kCommaUnknownSuffix =
    "; expected X, B, BYTE, C, CHAR, I, INT, W, WORD, DI, DINT, DW, DWORD, R or REAL";
constexpr std::string_view kOffsetUnknownSuffix =
    "; the form DB59.<byte>,<type> takes x<bit>, b, c, si, w, i, dw, di, r, lw or li";
constexpr std::string_view kAnyPointerSyntax = "an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>";
constexpr std::string_view kOutsideBlock = "the address must lie within bytes 0 to 65535";

// The width of STEP 7's areas of a data block: DBX, DBB, DBW, DBD.
std::optional<Width> Step7AreaWidth(std::string_view letters)
{
    const std::optional<DataBlockArea> area = DataBlockAreaNamed(letters);
    if (!area || area->reg != BlockRegister::Db) {
        return std::nullopt;
    }
    return area->width;
}

// The spellings that hold more than letters (S5TIME, TIME_OF_DAY,
// DATE_AND_TIME): the only ones that go on after a run of letters.
constexpr std::size_t kLongSpellingCount = [] {
    std::size_t count = 0;
    for (const TypeSpelling& spelling : kTypeSpellings) {
        count += std::all_of(spelling.text.begin(), spelling.text.end(), IsLetter) ? 0 : 1;
    }
    return count;
}();
constexpr auto kLongSpellings = [] {
    std::array<const TypeSpelling*, kLongSpellingCount> long_{};
    std::size_t next = 0;
    for (const TypeSpelling& spelling : kTypeSpellings) {
        if (!std::all_of(spelling.text.begin(), spelling.text.end(), IsLetter)) {
            long_[next++] = &spelling;
        }
    }
    return long_;
}();

// A type name of `form` as written: its letters, and the digits and
// underscores of the names that hold more (S5TIME, TIME_OF_DAY) when the
// text goes on with one of them as a whole word. Messages show it in upper
// case.
std::string_view TakeTypeName(Cursor& cursor, std::uint8_t form)
{
    const std::size_t start = cursor.Position();
    const std::string_view letters = cursor.Letters();
    if (!IsDigit(cursor.Peek()) && cursor.Peek() != '_') {
        return letters;
    }
    std::size_t longest = 0;
    for (const TypeSpelling* spelling : kLongSpellings) {
        if (((spelling->valid | spelling->refused) & form) == 0 || spelling->text.size() <= longest ||
            !StartsWithIgnoringCase(spelling->text, letters)) {
            continue;
        }
        const std::string_view more = spelling->text.substr(letters.size());
        const std::string_view rest = cursor.Rest();
        if (StartsWithIgnoringCase(rest, more) &&
            (rest.size() == more.size() || (!IsLetter(rest[more.size()]) && rest[more.size()] != '_'))) {
            longest = spelling->text.size();
        }
    }
    if (longest > 0) {
        cursor.Skip(longest - letters.size());
    }
    return cursor.Text().substr(start, cursor.Position() - start);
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

AddressParse Fail(const Cursor& at, std::string message)
{
    AddressParse parse;
    parse.problem = at.ProblemHere(std::move(message));
    return parse;
}

AddressParse OtherArea(const Cursor& at, std::string message)
{
    AddressParse parse = Fail(at, std::move(message));
    parse.otherArea = true;
    return parse;
}

std::string RefusalText(std::string_view type, TypeRefusal refusal)
{
    return "type " + std::string(type) +
           (refusal == TypeRefusal::String ? " is a string" : " is not supported") +
           "; only bit, byte, word and double word types are understood";
}

// A type named in `form`, or the problem with it.
std::optional<ElementType> NamedType(const Cursor& at, std::string_view name, std::uint8_t form,
                                     std::string_view unknownSuffix, AddressParse& failure)
{
    const TypeLookup lookup = LookUpType(name, form);
    if (lookup.type) {
        return lookup.type;
    }
    // The .NET clients write their codes in lower case, the others in upper.
    const std::string shown = form == kDotNetForm ? LowerCase(name) : UpperCase(name);
    if (lookup.refusal != TypeRefusal::None) {
        failure = Fail(at, RefusalText(shown, lookup.refusal));
    } else {
        failure = Fail(at, "unknown type " + shown + std::string(unknownSuffix));
    }
    return std::nullopt;
}

// What a form names, before the checks that every form shares.
struct Element {
    std::int32_t byte = 0;
    std::int32_t bit = 0; // 0 unless the type is BOOL
    ElementType type = ElementType::Bool;
    std::optional<std::int32_t> count; // written (P#, [3], ,3): a range
};

// A range where one is written or where the type is longer than a double
// word; the address of the element's width otherwise.
AddressParse Checked(const Cursor& at, const Element& element)
{
    const bool range = element.count.has_value() || !WidthOf(element.type);
    const DataRange named{element.byte, element.bit, element.type, element.count.value_or(1)};
    const std::int64_t lastByte = (SpanOf(named).end - 1) / 8;
    if (lastByte > kHighestByte) {
        return Fail(at, range ? "the range must lie within bytes 0 to " + std::to_string(kHighestByte) +
                                    "; it ends in byte " + std::to_string(lastByte)
                              : std::string(kOutsideBlock));
    }
    AddressParse parse;
    if (const std::optional<DataAddress> single = SingleAddress(named)) {
        parse.address = single;
    } else {
        parse.range = named;
    }
    return parse;
}

// The bit number after its point, or the reason why there is none.
std::optional<std::int32_t> TakeBit(Cursor& cursor, std::string& error)
{
    if (cursor.AtEnd()) {
        error = "missing bit number after the point";
        return std::nullopt;
    }
    const std::string_view digits = cursor.Digits();
    const std::optional<std::int32_t> bit = digits.empty() ? std::nullopt : DecimalAtMost(digits, 7);
    if (!bit) {
        error = "bit number must be 0 to 7";
    }
    return bit;
}

// The element count of a range, at least 1, or the reason why there is
// none. A count beyond the block's bits is refused as a range past its end.
std::optional<std::int32_t> TakeCount(Cursor& cursor, std::string_view missing, std::string& error)
{
    const bool negative = cursor.Eat('-');
    const std::string_view digits = cursor.Digits();
    if (digits.empty()) {
        error = missing;
        return std::nullopt;
    }
    const std::optional<std::int32_t> count = DecimalAtMost(digits, static_cast<std::int32_t>(kBlockBits));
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
std::optional<std::int32_t> TakeBracketCount(Cursor& cursor, std::string& error)
{
    const std::optional<std::int32_t> count = TakeCount(cursor, "missing element count after '['", error);
    if (count && !cursor.Eat(']')) {
        error = "expected ']' after the element count";
        return std::nullopt;
    }
    return count;
}

// The end of the text after a form: the element, checked.
AddressParse AtTheEnd(const Cursor& cursor, const Element& element, std::string_view after = "the address")
{
    if (!cursor.AtEnd()) {
        return Fail(cursor, "unexpected text after " + std::string(after));
    }
    return Checked(cursor, element);
}

// What follows the type after ':': an optional "[count]", as PLC4X writes
// an array (%DB59:1010:INT[3]), and the end of the text.
AddressParse CountAndEnd(Cursor& cursor, Element element)
{
    if (cursor.Eat('[')) {
        std::string error;
        element.count = TakeBracketCount(cursor, error);
        if (!element.count) {
            return Fail(cursor, std::move(error));
        }
    }
    return AtTheEnd(cursor, element);
}

// The type after ':' as TIA and PLC4X write it, with where it stands.
struct ColonType {
    Cursor at;
    std::string_view name; // as written
    ElementType type;
};
std::optional<ColonType> TakeColonType(Cursor& cursor, AddressParse& failure)
{
    const Cursor at = cursor;
    const std::string_view name = TakeTypeName(cursor, kPlc4xForm);
    if (name.empty()) {
        failure = Fail(at, "missing type after ':'");
        return std::nullopt;
    }
    const std::optional<ElementType> type = NamedType(at, name, kPlc4xForm, "", failure);
    if (!type) {
        return std::nullopt;
    }
    return ColonType{at, name, *type};
}

// DB59, the block every form names; the failure when it is not there.
std::optional<AddressParse> ReadDataBlock(Cursor& cursor, bool anyPointer)
{
    const Cursor start = cursor;
    const std::string_view block = cursor.Letters();
    if (block.empty()) {
        return Fail(start, anyPointer
                               ? std::string(kAnyPointerSyntax)
                               : "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5");
    }
    if (Step7AreaWidth(block)) {
        return Fail(start, std::string("missing data block: write ") + (anyPointer ? "P#" : "") + "DB59." +
                               UpperCase(block) + "...");
    }
    if (!EqualsIgnoringCase(block, "DB")) {
        if (IsAreaName(block)) {
            return OtherArea(start, "area " + UpperCase(block) +
                                        " is not data block DB59; only DB59 addresses are understood");
        }
        return Fail(start, "unknown area " + UpperCase(block) + "; only DB59 addresses are understood");
    }
    const std::string_view blockDigits = cursor.Digits();
    if (blockDigits.empty()) {
        return Fail(cursor, "missing data block number after DB");
    }
    if (DecimalAtMost(blockDigits, kPanelBlock) != kPanelBlock) {
        return OtherArea(start, "data block DB" + std::string(blockDigits) +
                                    " is not DB59; only DB59 addresses are understood");
    }
    return std::nullopt;
}

// After "DB59." or "DB59,": the STEP 7 area whose letter gives the width
// (DBW79), or the comma form's type (INT79), with TIA's or PLC4X's type and
// count after ':' (%DB59.DBX262.0:BOOL[256]).
AddressParse ParseAreaForm(Cursor& cursor, bool commaForm)
{
    const Cursor areaAt = cursor;
    const std::string_view area = commaForm ? TakeTypeName(cursor, kCommaForm) : cursor.Letters();
    std::optional<ElementType> areaType;
    if (commaForm) {
        AddressParse failure;
        if (!area.empty()) {
            areaType = NamedType(areaAt, area, kCommaForm, kCommaUnknownSuffix, failure);
            if (!areaType) {
                return failure;
            }
        }
    } else if (const std::optional<Width> width = Step7AreaWidth(area)) {
        areaType = PlainType(*width);
    }
    if (!areaType) {
        if (commaForm) {
            return Fail(areaAt, "missing type after DB59," + std::string(kCommaUnknownSuffix));
        }
        return Fail(areaAt, area.empty()
                                ? "missing area after DB59; expected DBX, DBB, DBW or DBD"
                                : "unknown area " + UpperCase(area) + "; expected DBX, DBB, DBW or DBD");
    }
    const std::optional<Width> width = WidthOf(*areaType);

    cursor.SkipBlanks();
    const std::string_view byteDigits = cursor.Digits();
    if (byteDigits.empty()) {
        return Fail(cursor, "missing byte number after " + UpperCase(area));
    }
    // An element of one of the four widths must fit in the block whatever
    // follows; a longer one is a range, whose end Checked checks.
    const std::optional<std::int32_t> byte =
        DecimalAtMost(byteDigits, kHighestByte - (width ? ByteCount(*width) : 1) + 1);
    if (!byte) {
        return Fail(cursor, std::string(kOutsideBlock));
    }

    Element element{*byte, 0, *areaType, std::nullopt};
    if (width == Width::Bit) {
        if (!cursor.Eat('.')) {
            return Fail(cursor, commaForm ? "missing bit number: type X reads DB59,X<byte>.<bit>"
                                          : "missing bit number: a bit address reads DB59.DBX<byte>.<bit>");
        }
        std::string error;
        const std::optional<std::int32_t> bit = TakeBit(cursor, error);
        if (!bit) {
            return Fail(cursor, std::move(error));
        }
        element.bit = *bit;
    } else if (cursor.Next('.')) {
        return Fail(cursor, commaForm || !width ? "type " + UpperCase(area) + " takes no bit number"
                                                : std::string(WidthNoun(*width)) + " takes no bit number");
    }

    if (!cursor.Eat(':')) {
        return AtTheEnd(cursor, element);
    }
    AddressParse failure;
    const std::optional<ColonType> named = TakeColonType(cursor, failure);
    if (!named) {
        return failure;
    }
    // PLC4X writes the 8-byte types after DBX: the 8 bytes from the byte of
    // the bit address.
    const bool longFromBit = width == Width::Bit && !WidthOf(named->type);
    if (ElementBits(named->type) != ElementBits(*areaType) && !longFromBit) {
        return Fail(named->at, "type " + UpperCase(named->name) + " is " + SizeText(named->type) + " but " +
                                   UpperCase(area) + " addresses " + SizeText(*areaType));
    }
    if (longFromBit && element.bit != 0) {
        return Fail(named->at, "type " + UpperCase(named->name) + " starts at bit 0 of its byte");
    }
    element.type = named->type;
    return CountAndEnd(cursor, element);
}

// After "DB59:", PLC4X's short form: DB59:130.0:BOOL, DB59:79:INT,
// DB59:1010:INT[3]. Only BOOL has a bit number, and it must have one.
AddressParse ParseShortForm(Cursor& cursor)
{
    const std::string_view byteDigits = cursor.Digits();
    if (byteDigits.empty()) {
        return Fail(cursor, "missing byte number after DB59:");
    }
    const std::optional<std::int32_t> byte = DecimalAtMost(byteDigits, kHighestByte);
    if (!byte) {
        return Fail(cursor, std::string(kOutsideBlock));
    }
    Element element{*byte, 0, ElementType::Bool, std::nullopt};
    const bool hasBit = cursor.Eat('.');
    if (hasBit) {
        std::string error;
        const std::optional<std::int32_t> bit = TakeBit(cursor, error);
        if (!bit) {
            return Fail(cursor, std::move(error));
        }
        element.bit = *bit;
    }
    if (!cursor.Eat(':')) {
        return Fail(cursor, cursor.AtEnd() ? "missing type: the short form reads DB59:<byte>:<type>, a bit "
                                             "DB59:<byte>.<bit>:BOOL"
                                           : "expected ':' and the type after the byte number");
    }
    AddressParse failure;
    const std::optional<ColonType> named = TakeColonType(cursor, failure);
    if (!named) {
        return failure;
    }
    if (named->type == ElementType::Bool && !hasBit) {
        return Fail(named->at, "missing bit number: type BOOL reads DB59:<byte>.<bit>:BOOL");
    }
    if (named->type != ElementType::Bool && hasBit) {
        return Fail(named->at, "type " + UpperCase(named->name) + " takes no bit number");
    }
    element.type = named->type;
    return CountAndEnd(cursor, element);
}

// After "DB59." and a byte number with a comma: the form of the .NET S7
// clients, DB59.130,x0, DB59.1006,dw, DB59.262,x0,256.
AddressParse ParseOffsetForm(Cursor& cursor)
{
    const std::string_view byteDigits = cursor.Digits();
    cursor.Eat(',');
    const std::optional<std::int32_t> byte = DecimalAtMost(byteDigits, kHighestByte);
    if (!byte) {
        return Fail(cursor, std::string(kOutsideBlock));
    }
    const Cursor codeAt = cursor;
    const std::string_view code = cursor.Letters();
    AddressParse failure;
    const std::optional<ElementType> type =
        code.empty() ? std::nullopt : NamedType(codeAt, code, kDotNetForm, kOffsetUnknownSuffix, failure);
    if (!type) {
        return code.empty() ? Fail(codeAt, "missing type" + std::string(kOffsetUnknownSuffix)) : failure;
    }
    Element element{*byte, 0, *type, std::nullopt};
    if (*type == ElementType::Bool) {
        const std::string_view bitDigits = cursor.Digits();
        if (bitDigits.empty()) {
            return Fail(cursor, "missing bit number: type x reads DB59.<byte>,x<bit>");
        }
        const std::optional<std::int32_t> bit = DecimalAtMost(bitDigits, 7);
        if (!bit) {
            return Fail(cursor, "bit number must be 0 to 7");
        }
        element.bit = *bit;
    } else if (IsDigit(cursor.Peek()) || cursor.Next('.')) {
        return Fail(cursor, "type " + LowerCase(code) + " takes no bit number");
    }
    if (cursor.Eat(',')) {
        std::string error;
        element.count = TakeCount(cursor, "missing count after the second comma", error);
        if (!element.count) {
            return Fail(cursor, std::move(error));
        }
    }
    return AtTheEnd(cursor, element);
}

// After "P#": STEP 7's ANY pointer, P#DB59.DBX262.0 BOOL 256.
AddressParse ParseAnyPointer(Cursor& cursor)
{
    if (std::optional<AddressParse> failure = ReadDataBlock(cursor, true)) {
        return std::move(*failure);
    }
    if (!cursor.Eat('.') || !EqualsIgnoringCase(cursor.Letters(), "DBX")) {
        return Fail(cursor, std::string(kAnyPointerSyntax));
    }
    cursor.SkipBlanks();
    const std::string_view byteDigits = cursor.Digits();
    if (byteDigits.empty()) {
        return Fail(cursor, "missing byte number after DBX");
    }
    const std::optional<std::int32_t> byte = DecimalAtMost(byteDigits, kHighestByte);
    if (!byte) {
        return Fail(cursor, "the range must lie within bytes 0 to " + std::to_string(kHighestByte));
    }
    if (!cursor.Eat('.')) {
        return Fail(cursor, "missing bit number: " + std::string(kAnyPointerSyntax));
    }
    std::string error;
    const std::optional<std::int32_t> bit = TakeBit(cursor, error);
    if (!bit) {
        return Fail(cursor, std::move(error));
    }
    if (!cursor.SkipBlanks()) {
        return Fail(cursor,
                    (cursor.AtEnd() ? "missing type and count: " : "expected a blank before the type: ") +
                        std::string(kAnyPointerSyntax));
    }
    const Cursor typeAt = cursor;
    const std::string_view type = TakeTypeName(cursor, kAnyPointerForm);
    if (type.empty()) {
        return Fail(typeAt, "missing type: " + std::string(kAnyPointerSyntax));
    }
    AddressParse failure;
    const std::optional<ElementType> named = NamedType(typeAt, type, kAnyPointerForm, "", failure);
    if (!named) {
        return failure;
    }
    if (*named != ElementType::Bool && *bit != 0) {
        return Fail(typeAt, "a range of " + UpperCase(type) +
                                " starts at bit 0; only a BOOL range starts at another bit");
    }
    if (!cursor.SkipBlanks()) {
        return Fail(cursor, (cursor.AtEnd() ? "missing count: " : "expected a blank before the count: ") +
                                std::string(kAnyPointerSyntax));
    }
    const std::optional<std::int32_t> count =
        TakeCount(cursor, "missing count: " + std::string(kAnyPointerSyntax), error);
    if (!count) {
        return Fail(cursor, std::move(error));
    }
    return AtTheEnd(cursor, {*byte, *bit, *named, count}, "the count");
}

// The text without its trailing blanks, read from its first non-blank.
Cursor Start(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    Cursor cursor(text);
    cursor.SkipBlanks();
    return cursor;
}

bool LooksLikeS7(Cursor probe)
{
    if (probe.Next('%') || probe.EatIgnoringCase("P#")) {
        return true;
    }
    // DB59... first, as nearly every address has it.
    const std::string_view letters = probe.Letters();
    return EqualsIgnoringCase(letters, "DB") || IsAreaName(letters);
}

AddressParse ParseS7(Cursor& cursor)
{
    if (cursor.EatIgnoringCase("P#")) {
        return ParseAnyPointer(cursor);
    }
    cursor.Eat('%');
    if (std::optional<AddressParse> failure = ReadDataBlock(cursor, false)) {
        return std::move(*failure);
    }
    if (cursor.Eat(',')) {
        return ParseAreaForm(cursor, true);
    }
    if (cursor.Eat(':')) {
        return ParseShortForm(cursor);
    }
    if (!cursor.Eat('.')) {
        return Fail(cursor, cursor.AtEnd() ? "missing area after DB59, e.g. DB59.DBX88.5"
                                           : "expected '.' or ',' after DB59");
    }
    // A byte number straight after the point, with a comma after it, is the
    // .NET clients' form; any other text goes the STEP 7 way.
    Cursor probe = cursor;
    if (!probe.Digits().empty() && probe.Next(',')) {
        return ParseOffsetForm(cursor);
    }
    return ParseAreaForm(cursor, false);
}

} // namespace

std::optional<AddressParse> ParseDataBlockAddress(std::string_view text)
{
    // Most of what identify reads is the panel's 88.5: a digit first says
    // so without a cursor.
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    if (first == text.size() || !(IsLetter(text[first]) || text[first] == '%')) {
        return std::nullopt;
    }
    Cursor cursor = Start(text);
    if (!LooksLikeS7(cursor)) {
        return std::nullopt;
    }
    return ParseS7(cursor);
}

} // namespace tavrino::s7
