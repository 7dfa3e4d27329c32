#include "source.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "arguments.h"
#include "core/bit_lookup.h"
#include "core/version.h"
#include "exit_status.h"
#include "s7/layout.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

using s7::Member;
using s7::Type;

// STEP 7 (classic) takes names of at most 24 characters; both dialects get
// the same names, so that a program moves between them unchanged.
constexpr std::size_t kMaxMemberName = 24;
constexpr std::size_t kMaxTiaName = 128;

// A run of consecutive members that declares the bits [first, end) exactly,
// and the catalogue entries they hold.
struct Piece {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::vector<Member> members;
    std::vector<std::int64_t> starts; // the first bit of each member
    struct Claim {
        bool range = false; // a range of the catalogue, else an item
        std::size_t index = 0;
        std::string path;
    };
    std::vector<Claim> claims;

    void Add(Member member, std::int64_t start)
    {
        members.push_back(std::move(member));
        starts.push_back(start);
    }
};

// ---- Texts.

// Comments are ASCII, so that the source reads the same in every code page
// (STEP 7 reads its sources as Windows-1252): umlauts as ae, oe, ue, ss.
std::string Ascii(std::string_view utf8)
{
    static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
        {"\xc3\xa4", "ae"}, {"\xc3\xb6", "oe"}, {"\xc3\xbc", "ue"}, {"\xc3\x84", "Ae"},
        {"\xc3\x96", "Oe"}, {"\xc3\x9c", "Ue"}, {"\xc3\x9f", "ss"},
    };
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            text += c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c);
            ++i;
            continue;
        }
        bool known = false;
        for (const auto& [from, to] : kLetters) {
            if (utf8.substr(i).starts_with(from)) {
                text += to;
                i += from.size();
                known = true;
                break;
            }
        }
        if (!known) {
            text += '?';
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xc0) == 0x80) {
                ++i;
            }
        }
    }
    return text;
}

std::string BitText(std::int64_t bit)
{
    return s7::AddressText(s7::BitAt(bit));
}

std::string ByteText(std::int64_t byte)
{
    return s7::AddressText({s7::Width::Byte, static_cast<std::int32_t>(byte), 0});
}

// DB59.DBX88.5, DB59.DBB12..DB59.DBB23 or, for bits, DB59.DBX262.0..DB59.DBX293.7.
std::string SpanText(s7::BitSpan bits, bool asBits)
{
    if (bits.Size() == 1) {
        return BitText(bits.first);
    }
    if (!asBits && bits.first % 8 == 0 && bits.end % 8 == 0) {
        return bits.Size() == 8 ? ByteText(bits.first / 8)
                                : ByteText(bits.first / 8) + ".." + ByteText(bits.end / 8 - 1);
    }
    return BitText(bits.first) + ".." + BitText(bits.end - 1);
}

// `base` followed by `suffix` ("_3081"), `base` shortened to keep 24 characters.
// "_130" or "_77_3": the byte, and the bit, a member is named after. Built
// by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
// "_" + std::to_string(...).
std::string PlaceSuffix(std::int64_t byte, std::int64_t bit = -1)
{
    std::string suffix = "_";
    suffix += std::to_string(byte);
    if (bit >= 0) {
        suffix += '_';
        suffix += std::to_string(bit);
    }
    return suffix;
}

std::string Suffixed(std::string_view base, std::string_view suffix)
{
    std::string head(base.substr(0, std::min(base.size(), kMaxMemberName - suffix.size())));
    while (!head.empty() && head.back() == '_') {
        head.pop_back();
    }
    return head + std::string(suffix);
}

std::string Number(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

Member Declared(std::string name, Type type, std::string comment)
{
    Member member;
    member.name = std::move(name);
    member.type = std::move(type);
    member.comment = std::move(comment);
    return member;
}

Type ElementaryOf(s7::Width width)
{
    switch (width) {
    case s7::Width::Bit:
        return Type::Element(s7::ElementType::Bool);
    case s7::Width::Byte:
        return Type::Element(s7::ElementType::Byte);
    case s7::Width::Word:
        return Type::Element(s7::ElementType::Word);
    case s7::Width::DoubleWord:
        return Type::Element(s7::ElementType::DWord);
    }
    return Type::Element(s7::ElementType::Byte);
}

// ---- The shapes of repeated items.

std::int64_t FirstBit(const PanelItem& item)
{
    return s7::SpanOf(item.address).first;
}

// True when `members`, placed from `first` on, take exactly the bits
// [first, end), each expected path at its address and the expected
// addresses covering every bit: no padding, no gap.
bool FitsExactly(const std::vector<Member>& members, std::int64_t first, std::int64_t end,
                 const std::vector<std::pair<std::string, s7::DataAddress>>& expected)
{
    // A STRUCT or ARRAY starts at an even byte.
    if (first % 16 != 0) {
        return false;
    }
    std::int64_t covered = 0;
    for (const auto& [path, address] : expected) {
        covered += s7::SpanOf(address).Size();
    }
    if (covered != end - first) {
        return false;
    }
    const s7::SourceFile none;
    s7::DataBlockDeclaration block;
    block.type = Type::Struct(members);
    const s7::BlockLayoutResult result = s7::BlockLayout::Of(none, block);
    if (!result.layout || result.layout->Bytes() * 8 != end - first) {
        return false;
    }
    for (const auto& [path, address] : expected) {
        const s7::ResolveResult resolved = result.layout->Resolve(path);
        s7::DataAddress relative = address;
        relative.byte -= static_cast<std::int32_t>(first / 8);
        if (!resolved.placement || resolved.placement->address != relative) {
            return false;
        }
    }
    return true;
}

const BitMeaningRule* RuleOf(const PanelItem& item)
{
    return BitRule(item.address.byte, item.address.bit);
}

bool AllBits(const PanelCatalogue& catalogue, const std::vector<std::size_t>& indices)
{
    return !indices.empty() && std::all_of(indices.begin(), indices.end(), [&catalogue](std::size_t i) {
        return catalogue.Items()[i].address.width == s7::Width::Bit &&
               RuleOf(catalogue.Items()[i]) != nullptr;
    });
}

std::vector<std::size_t> ByAddress(const PanelCatalogue& catalogue, std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end(), [&catalogue](std::size_t a, std::size_t b) {
        return FirstBit(catalogue.Items()[a]) < FirstBit(catalogue.Items()[b]);
    });
    return indices;
}

// Setup screen 1: a STRUCT named after the area holding Gruppe, an ARRAY
// over the groups of a STRUCT of the group's functions and sides:
// Endlagen.Gruppe[3].F03_Minus.
std::optional<Piece> GroupShape(const PanelCatalogue& catalogue, const std::vector<std::size_t>& indices)
{
    if (!AllBits(catalogue, indices)) {
        return std::nullopt;
    }
    const auto items = catalogue.Items();
    const auto name = [&items](std::size_t i) {
        return Number("F%02d_", items[i].function) + (items[i].side == 0 ? "Minus" : "Plus");
    };
    std::map<int, std::vector<std::size_t>> groups;
    for (const std::size_t i : indices) {
        groups[items[i].number].push_back(i);
    }
    const int low = groups.begin()->first;
    const int high = groups.rbegin()->first;
    if (static_cast<std::size_t>(high - low + 1) != groups.size()) {
        return std::nullopt;
    }
    const std::vector<std::size_t> firstGroup = ByAddress(catalogue, groups.begin()->second);
    for (auto& [number, members] : groups) {
        members = ByAddress(catalogue, members);
        if (members.size() != firstGroup.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (name(members[k]) != name(firstGroup[k])) {
                return std::nullopt;
            }
        }
    }
    Piece piece;
    const std::vector<std::size_t> all = ByAddress(catalogue, indices);
    piece.first = FirstBit(items[all.front()]);
    piece.end = FirstBit(items[all.back()]) + 1;
    const BitMeaningRule& rule = *RuleOf(items[all.front()]);
    const std::string wrapper(rule.identifier);

    std::vector<Member> functions;
    for (const std::size_t i : firstGroup) {
        // "Gruppe 1 / Bewegung 3 / Endlage -" without its group.
        const std::string_view full = items[i].name;
        const auto slash = full.find(" / ");
        const std::int64_t inside = FirstBit(items[i]) - piece.first;
        functions.push_back(
            Declared(name(i), Type::Element(s7::ElementType::Bool),
                     "+" + std::to_string(inside / 8) + "." + std::to_string(inside % 8) + " " +
                         Ascii(slash == std::string_view::npos ? full : full.substr(slash + 3))));
    }
    const std::int64_t groupBytes = (piece.end - piece.first) / 8 / (high - low + 1);
    Member array =
        Declared("Gruppe", Type::Array(low, high, Type::Struct(std::move(functions))),
                 std::to_string(high - low + 1) + " groups of " + std::to_string(groupBytes) +
                     " bytes: Gruppe[g] from " +
                     s7::AddressText({s7::Width::Byte, static_cast<std::int32_t>(piece.first / 8), 0}) +
                     " + " + std::to_string(groupBytes) + " * (g - " + std::to_string(low) + ")");
    std::vector<std::pair<std::string, s7::DataAddress>> expected;
    for (const auto& [number, members] : groups) {
        for (const std::size_t i : members) {
            const std::string path = wrapper + ".Gruppe[" + std::to_string(number) + "]." + name(i);
            expected.emplace_back(path, items[i].address);
            piece.claims.push_back({false, i, path});
        }
    }
    std::vector<Member> top;
    top.push_back(Declared(wrapper, Type::Struct({std::move(array)}),
                           SpanText({piece.first, piece.end}, false) + " " + Ascii(rule.meaning)));
    if (!FitsExactly(top, piece.first, piece.end, expected)) {
        return std::nullopt;
    }
    piece.Add(std::move(top.front()), piece.first);
    return piece;
}

// One bit per number: an ARRAY OF BOOL indexed by the number, named after
// the area: Stoerungen[37].
std::optional<Piece> BitArrayShape(const PanelCatalogue& catalogue, const std::vector<std::size_t>& indices)
{
    if (!AllBits(catalogue, indices)) {
        return std::nullopt;
    }
    const auto items = catalogue.Items();
    const std::vector<std::size_t> all = ByAddress(catalogue, indices);
    Piece piece;
    piece.first = FirstBit(items[all.front()]);
    piece.end = FirstBit(items[all.back()]) + 1;
    const BitMeaningRule& rule = *RuleOf(items[all.front()]);
    const std::string name(rule.identifier);
    int low = items[all.front()].number;
    int high = low;
    std::vector<std::pair<std::string, s7::DataAddress>> expected;
    for (const std::size_t i : all) {
        low = std::min(low, items[i].number);
        high = std::max(high, items[i].number);
        const std::string path = name + "[" + std::to_string(items[i].number) + "]";
        expected.emplace_back(path, items[i].address);
        piece.claims.push_back({false, i, path});
    }
    std::vector<Member> top;
    top.push_back(Declared(name, Type::Array(low, high, Type::Element(s7::ElementType::Bool)),
                           SpanText({piece.first, piece.end}, true) + " " + Ascii(rule.meaning)));
    if (!FitsExactly(top, piece.first, piece.end, expected)) {
        return std::nullopt;
    }
    piece.Add(std::move(top.front()), piece.first);
    return piece;
}

// Two bits per number that alternate: a STRUCT named after the area with
// a BOOL each, named by `memberName`: Einschaltbedingungen.B05_Plus.
template <typename MemberName>
std::optional<Piece> BitStructShape(const PanelCatalogue& catalogue, const std::vector<std::size_t>& indices,
                                    MemberName memberName)
{
    if (!AllBits(catalogue, indices)) {
        return std::nullopt;
    }
    const auto items = catalogue.Items();
    const std::vector<std::size_t> all = ByAddress(catalogue, indices);
    Piece piece;
    piece.first = FirstBit(items[all.front()]);
    piece.end = FirstBit(items[all.back()]) + 1;
    const BitMeaningRule& rule = *RuleOf(items[all.front()]);
    const std::string name(rule.identifier);
    std::vector<Member> bits;
    std::vector<std::pair<std::string, s7::DataAddress>> expected;
    for (const std::size_t i : all) {
        const std::string member = memberName(items[i]);
        bits.push_back(Declared(member, Type::Element(s7::ElementType::Bool),
                                s7::AddressText(items[i].address) + " " + Ascii(items[i].name)));
        const std::string path = name + "." + member;
        expected.emplace_back(path, items[i].address);
        piece.claims.push_back({false, i, path});
    }
    std::vector<Member> top;
    top.push_back(Declared(name, Type::Struct(std::move(bits)),
                           SpanText({piece.first, piece.end}, false) + " " + Ascii(rule.meaning)));
    if (!FitsExactly(top, piece.first, piece.end, expected)) {
        return std::nullopt;
    }
    piece.Add(std::move(top.front()), piece.first);
    return piece;
}

// An item on its own, named by its identifier; a word or double word at
// an odd byte as its bytes.
Piece FlatItem(const PanelItem& item, std::size_t index)
{
    Piece piece;
    const s7::BitSpan span = s7::SpanOf(item.address);
    piece.first = span.first;
    piece.end = span.end;
    const bool odd = item.address.width != s7::Width::Bit && item.address.width != s7::Width::Byte &&
                     item.address.byte % 2 != 0;
    if (!odd) {
        piece.Add(Declared(item.identifier, ElementaryOf(item.address.width),
                           s7::AddressText(item.address) + " " + Ascii(item.meaning)),
                  span.first);
        piece.claims.push_back({false, index, item.identifier});
        return piece;
    }
    const int count = s7::ByteCount(item.address.width);
    for (int k = 0; k < count; ++k) {
        const std::int32_t byte = item.address.byte + k;
        const std::string name = Suffixed(item.identifier, PlaceSuffix(byte));
        const std::string which =
            count == 2 ? (k == 0 ? "high byte" : "low byte") : "byte " + std::to_string(k + 1) + " of 4";
        piece.Add(Declared(name, Type::Element(s7::ElementType::Byte),
                           ByteText(byte) + " " + Ascii(item.meaning) + ", " + which + " (a " +
                               std::string(s7::TypeName(item.address.width)) +
                               " cannot start at an odd byte)"),
                  std::int64_t{byte} * 8);
        piece.claims.push_back({false, index, name});
    }
    return piece;
}

std::vector<Piece> ItemPieces(const PanelCatalogue& catalogue)
{
    std::map<ItemKind, std::vector<std::size_t>> byKind;
    const auto items = catalogue.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        byKind[items[i].kind].push_back(i);
    }
    std::vector<Piece> pieces;
    for (const auto& [kind, indices] : byKind) {
        std::optional<Piece> shaped;
        switch (kind) {
        case ItemKind::EndPosition:
        case ItemKind::ReleaseArrow:
            shaped = GroupShape(catalogue, indices);
            break;
        case ItemKind::GroupPointer:
        case ItemKind::Fault:
        case ItemKind::Message:
        case ItemKind::CycleType:
            shaped = BitArrayShape(catalogue, indices);
            break;
        case ItemKind::SwitchOn:
            shaped = BitStructShape(catalogue, indices, [](const PanelItem& item) {
                return Number("B%02d_", item.number) + (item.side == 0 ? "Minus" : "Plus");
            });
            break;
        case ItemKind::WorkpieceStatus:
            shaped = BitStructShape(catalogue, indices, [](const PanelItem& item) {
                return Number("W%02d_", item.number) + (item.side == 0 ? "Vorh" : "IO");
            });
            break;
        case ItemKind::Counter:
        case ItemKind::SetupLineWord:
            break;
        }
        if (shaped) {
            pieces.push_back(std::move(*shaped));
            continue;
        }
        for (const std::size_t i : indices) {
            pieces.push_back(FlatItem(items[i], i));
        }
    }
    return pieces;
}

// "(Nr 257..768)" in a meaning: the numbers of the area's bits.
std::optional<std::pair<int, int>> NumberedBits(std::string_view meaning)
{
    const auto at = meaning.find("Nr ");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    int low = 0;
    int high = 0;
    int read = 0;
    const std::string rest(meaning.substr(at + 3));
    if (std::sscanf(rest.c_str(), "%d..%d%n", &low, &high, &read) != 2 || read == 0 || low > high) {
        return std::nullopt;
    }
    return std::pair{low, high};
}

// A named area without items: a member of its size, split where the
// layout rules want it (a WORD at an even byte, an ARRAY of an even number
// of bytes), and the parts named after the area with their byte number.
Piece RangePiece(const PanelRange& range, std::size_t index)
{
    Piece piece;
    piece.first = range.bits.first;
    piece.end = range.bits.end;
    const std::string id(range.identifier);
    const std::string meaning = Ascii(range.meaning);
    const auto add = [&](std::string name, Type type, s7::BitSpan bits, bool asBits) {
        std::string address = SpanText(bits, asBits);
        if (type.kind == Type::Kind::Element && type.elementType == s7::ElementType::Word) {
            address = s7::AddressText({s7::Width::Word, static_cast<std::int32_t>(bits.first / 8), 0});
        }
        piece.claims.push_back({true, index, name});
        piece.Add(Declared(std::move(name), std::move(type), address + " " + meaning), bits.first);
    };
    if (range.bits.Size() == 1) {
        add(id, Type::Element(s7::ElementType::Bool), range.bits, true);
        return piece;
    }
    // Numbered bits at an even byte: an ARRAY OF BOOL by their numbers.
    if (const auto numbers = NumberedBits(range.meaning);
        numbers && numbers->second - numbers->first + 1 == range.bits.Size() && range.bits.first % 16 == 0 &&
        range.bits.Size() % 16 == 0) {
        add(id, Type::Array(numbers->first, numbers->second, Type::Element(s7::ElementType::Bool)),
            range.bits, true);
        return piece;
    }
    std::int64_t bit = range.bits.first;
    const auto bools = [&](std::int64_t end) {
        for (; bit < end; ++bit) {
            add(Suffixed(id, PlaceSuffix(bit / 8, bit % 8)), Type::Element(s7::ElementType::Bool),
                {bit, bit + 1}, true);
        }
    };
    bools(std::min(range.bits.end, (bit + 7) / 8 * 8));
    std::int64_t byte = (bit + 7) / 8;
    const std::int64_t endByte = range.bits.end / 8;
    const bool whole = range.bits.first % 8 == 0 && range.bits.end % 8 == 0;
    if (whole && endByte - byte == 1) {
        add(id, Type::Element(s7::ElementType::Byte), range.bits, false);
        return piece;
    }
    if (whole && endByte - byte == 2 && byte % 2 == 0) {
        add(id, Type::Element(s7::ElementType::Word), range.bits, false);
        return piece;
    }
    const auto single = [&] {
        add(Suffixed(id, PlaceSuffix(byte)), Type::Element(s7::ElementType::Byte), {byte * 8, byte * 8 + 8},
            false);
        ++byte;
    };
    if (byte < endByte && byte % 2 != 0) {
        single();
    }
    if (const std::int64_t even = (endByte - byte) / 2 * 2; even >= 2) {
        add(id,
            Type::Array(static_cast<std::int32_t>(byte), static_cast<std::int32_t>(byte + even - 1),
                        Type::Element(s7::ElementType::Byte)),
            {byte * 8, (byte + even) * 8}, false);
        byte += even;
    }
    if (byte < endByte) {
        single();
    }
    bit = std::max(bit, byte * 8);
    bools(range.bits.end);
    return piece;
}

// ---- Placing the pieces and the reserves between them.

class Placer {
public:
    explicit Placer(std::vector<Member>& members) : members_(members) {}

    // Places `member`, which must start at bit `start`.
    void Place(Member member, std::int64_t start)
    {
        const s7::TypeSizeResult size = s7::SizeOf(member.type, none_);
        if (size.problem) {
            throw std::logic_error("source: " + member.name + ": " + size.problem->Text());
        }
        const std::int64_t at = cursor_.Place(size.size.alignment, size.size.bits);
        if (at != start) {
            throw std::logic_error("source: " + member.name + " would lie at bit " + std::to_string(at) +
                                   " instead of " + std::to_string(start));
        }
        members_.push_back(std::move(member));
    }

    // Declares the bits from the cursor up to `target` as reserves: BOOLs
    // to the end of a byte begun, single BYTEs at odd bytes, an ARRAY OF
    // BYTE over an even number of bytes, BOOLs for the bits before `target`.
    void ReserveTo(std::int64_t target)
    {
        std::int64_t bit = cursor_.Next();
        if (bit > target) {
            throw std::logic_error("source: two entries share " + BitText(target));
        }
        const auto bools = [&](std::int64_t end) {
            for (; bit < end; ++bit) {
                Reserve("Reserve" + PlaceSuffix(bit / 8, bit % 8), Type::Element(s7::ElementType::Bool),
                        {bit, bit + 1}, true);
            }
        };
        bools(std::min(target, (bit + 7) / 8 * 8));
        std::int64_t byte = bit / 8;
        const std::int64_t targetByte = target / 8;
        const auto single = [&] {
            Reserve("Reserve" + PlaceSuffix(byte), Type::Element(s7::ElementType::Byte),
                    {byte * 8, byte * 8 + 8}, false);
            ++byte;
        };
        if (byte < targetByte && byte % 2 != 0) {
            single();
        }
        if (const std::int64_t even = (targetByte - byte) / 2 * 2; even >= 2) {
            Reserve("Reserve" + PlaceSuffix(byte),
                    Type::Array(static_cast<std::int32_t>(byte), static_cast<std::int32_t>(byte + even - 1),
                                Type::Element(s7::ElementType::Byte)),
                    {byte * 8, (byte + even) * 8}, false);
            byte += even;
        }
        if (byte < targetByte) {
            single();
        }
        bit = std::max(bit, byte * 8);
        bools(target);
    }

    std::int64_t Next() const
    {
        return cursor_.Next();
    }

private:
    void Reserve(std::string name, Type type, s7::BitSpan bits, bool asBits)
    {
        Place(Declared(std::move(name), std::move(type),
                       SpanText(bits, asBits) + " " + std::string(kUnknownMeaning)),
              bits.first);
    }

    std::vector<Member>& members_;
    s7::MemberCursor cursor_;
    const s7::SourceFile none_{};
};

// ---- Writing.

struct Dialect {
    std::string_view structOpen;  // STRUCT
    std::string_view structClose; // END_STRUCT ;
    std::string_view terminator;  // " ;" after a declaration
    int indent;                   // per level
    int firstIndent;              // of the block's members
};

constexpr Dialect kStep7{"STRUCT", "END_STRUCT ;", " ;", 1, 3};
constexpr Dialect kTia{"Struct", "END_STRUCT;", ";", 3, 6};

// The comment column, where the declarations leave room for it.
constexpr std::size_t kCommentColumn = 48;

std::string TiaName(s7::ElementType type)
{
    switch (type) {
    case s7::ElementType::Bool:
        return "Bool";
    case s7::ElementType::Byte:
        return "Byte";
    case s7::ElementType::Word:
        return "Word";
    case s7::ElementType::DWord:
        return "DWord";
    default:
        break;
    }
    // Not written by this command; TIA takes the STEP 7 spelling as well.
    return std::string(s7::TypeName(type));
}

std::string TypeText(const Type& type, SourceDialect dialect)
{
    const bool tia = dialect == SourceDialect::Tia;
    switch (type.kind) {
    case Type::Kind::Element:
        return tia ? TiaName(type.elementType) : std::string(s7::TypeName(type.elementType));
    case Type::Kind::Array: {
        const std::string low = std::to_string(type.low);
        const std::string high = std::to_string(type.high);
        const std::string element = TypeText(type.element.front(), dialect);
        return tia ? "Array[" + low + ".." + high + "] of " + element
                   : "ARRAY  [" + low + " .. " + high + " ] OF " + element;
    }
    case Type::Kind::Struct:
        return std::string(tia ? kTia.structOpen : kStep7.structOpen);
    case Type::Kind::String:
    case Type::Kind::Named:
        break;
    }
    throw std::logic_error("source: a type this command does not write");
}

void WriteLine(std::string& out, std::string declaration, std::string_view comment)
{
    if (!comment.empty()) {
        declaration.resize(std::max(declaration.size() + 1, kCommentColumn), ' ');
        declaration += "// ";
        declaration += comment;
    }
    out += declaration;
    out += '\n';
}

void WriteMembers(std::string& out, const std::vector<Member>& members, int indent, SourceDialect dialect)
{
    const Dialect& d = dialect == SourceDialect::Tia ? kTia : kStep7;
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const Member& member : members) {
        const Type& type = member.type;
        const Type* structure =
            type.kind == Type::Kind::Struct ? &type
            : type.kind == Type::Kind::Array && type.element.front().kind == Type::Kind::Struct
                ? &type.element.front()
                : nullptr;
        std::string line = pad + member.name + " : " + TypeText(type, dialect);
        if (structure == nullptr) {
            WriteLine(out, line + std::string(d.terminator), member.comment);
            continue;
        }
        WriteLine(out, line, member.comment);
        WriteMembers(out, structure->members, indent + d.indent, dialect);
        out += pad;
        out += d.structClose;
        out += '\n';
    }
}

std::size_t CodePoints(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

} // namespace

Db59Declaration DeclareDb59(const PanelCatalogue& catalogue)
{
    std::vector<Piece> pieces = ItemPieces(catalogue);
    const auto ranges = catalogue.Ranges();
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        pieces.push_back(RangePiece(ranges[r], r));
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.first < b.first; });

    Db59Declaration declaration;
    declaration.itemPaths.resize(catalogue.Items().size());
    declaration.rangePaths.resize(ranges.size());
    Placer placer(declaration.members);
    for (Piece& piece : pieces) {
        placer.ReserveTo(piece.first);
        for (std::size_t m = 0; m < piece.members.size(); ++m) {
            placer.Place(std::move(piece.members[m]), piece.starts[m]);
        }
        if (placer.Next() != piece.end) {
            throw std::logic_error("source: the members of " + SpanText({piece.first, piece.end}, false) +
                                   " end at bit " + std::to_string(placer.Next()));
        }
        for (Piece::Claim& claim : piece.claims) {
            (claim.range ? declaration.rangePaths : declaration.itemPaths)[claim.index].push_back(
                std::move(claim.path));
        }
    }
    placer.ReserveTo((std::int64_t{catalogue.LastNamedByte()} + 1) * 8);

    std::set<std::string> names;
    for (const Member& member : declaration.members) {
        std::string lower = member.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (member.name.size() > kMaxMemberName || !names.insert(lower).second) {
            throw std::logic_error("source: the member name " + member.name + " is too long or not unique");
        }
    }
    return declaration;
}

std::string BlockNameProblem(std::string_view name, SourceDialect dialect)
{
    if (name.empty()) {
        return "the block name is empty";
    }
    if (name.find('"') != std::string_view::npos) {
        return "the block name must not contain a double quote";
    }
    if (name.find_first_of("\r\n") != std::string_view::npos) {
        return "the block name must not contain a line break";
    }
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return "the block name must not contain a control character";
    }
    if (!IsValidUtf8(name)) {
        return "the block name is not valid UTF-8";
    }
    const std::size_t length = CodePoints(name);
    const std::size_t limit = dialect == SourceDialect::Tia ? kMaxTiaName : kMaxMemberName;
    if (length > limit) {
        return "the block name has " + std::to_string(length) + " characters; " +
               (dialect == SourceDialect::Tia ? "TIA Portal takes " : "a STEP 7 symbol has ") + "at most " +
               std::to_string(limit);
    }
    return {};
}

void WriteSource(std::ostream& out, const Db59Declaration& declaration, SourceDialect dialect,
                 std::string_view name)
{
    // The block comment: what the block is, and what the engineer must do
    // so that the names reach the panel's addresses.
    const std::string comment = "//DB59, the data block of the QXB operator panel: every panel item at the\n"
                                "//address the panel uses. Reserve_* are the bytes and bits that identify\n"
                                "//calls unbekannt. Written by " +
                                std::string(kProgram) + " source, " + std::string(kVersionText) + ".\n";
    std::string text;
    if (dialect == SourceDialect::Step7) {
        text += "DATA_BLOCK DB 59\nTITLE =";
        text += name;
        text += "\n" + comment + "//In the symbol table: \"";
        text += name;
        text += "\" is DB 59.\nVERSION : 0.1\n\n\n  STRUCT\n";
        WriteMembers(text, declaration.members, kStep7.firstIndent, dialect);
        text += "  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n";
    } else {
        text += "DATA_BLOCK \"";
        text += name;
        text += "\"\n{ S7_Optimized_Access := 'FALSE' }\nVERSION : 0.1\nNON_RETAIN\n" + comment +
                "//Give the block the number 59 (the panel reads and writes DB59).\n   STRUCT\n";
        WriteMembers(text, declaration.members, kTia.firstIndent, dialect);
        text += "   END_STRUCT;\n\n\nBEGIN\n\nEND_DATA_BLOCK\n";
    }
    out << text;
}

namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kSourceHelp = R"(Writes the declaration of DB59 as a source to import into the PLC
project, so that the program can use names instead of addresses:
"QXB".Endlagen.Gruppe[3].F03_Minus is DB59.DBX138.4. Every panel item
that map lists is a member or array element at its address: groups,
faults, messages, switch-on conditions and workpieces as STRUCTs and
ARRAYs, bits as BOOL, words as WORD, double words as DWORD; the word
DB59.DBW79 starts at an odd byte and is declared as its two bytes.
Every other area that identify names is a member of its size, and the
bytes and bits between them are members named Reserve_*, up to the
last named byte, DB59.DBB4343. Names have at most 24 characters; each
member carries a // comment with its address and meaning, in ASCII
(umlauts as ae, oe, ue, ss).
--dialect step7  (default) a STEP 7 STL source: DATA_BLOCK DB 59, with
                 NAME as its title and symbol
--dialect tia    a TIA Portal external source: DATA_BLOCK "NAME" with
                 standard access (S7_Optimized_Access := 'FALSE');
                 give the block the number 59 after importing it
--name NAME      the block's symbol, QXB by default: no double quote,
                 no line break, at most 128 characters (24 for step7)
)";

} // namespace

int RunSource(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
              std::ostream& err)
{
    SourceDialect dialect = SourceDialect::Step7;
    std::string_view name = kDefaultBlockName;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions()) {
            continue;
        }
        if (args.Value("--dialect", value)) {
            if (value == "step7") {
                dialect = SourceDialect::Step7;
            } else if (value == "tia") {
                dialect = SourceDialect::Tia;
            } else {
                throw UsageError("unknown dialect '" + std::string(value) + "'; expected step7 or tia");
            }
        } else if (args.Value("--name", value)) {
            name = value;
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for source");
        } else {
            throw UsageError("source takes no operand, got '" + std::string(argument) + "'");
        }
    }
    if (const std::string problem = BlockNameProblem(name, dialect); !problem.empty()) {
        throw UsageError(problem);
    }
    WriteSource(out, DeclareDb59(Catalogue()), dialect, name);
    out.flush();
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitRejected;
    }
    return kExitOk;
}

const Command kSourceCommand{
    "source",
    "[--dialect step7|tia] [--name NAME]",
    "Write the declaration of DB59 as a source for the PLC project",
    kSourceHelp,
    RunSource,
};

} // namespace tavrino::cli
