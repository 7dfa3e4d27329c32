#include "db59_declaration.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "bit_lookup.h"
#include "s7/characters.h"
#include "s7/layout.h"

namespace tavrino {
namespace {

using s7::Member;
using s7::Type;

constexpr std::string_view kWhat = "DB59 declaration: ";

// A run of consecutive members that declares the bits `bits` exactly.
struct MemberRun {
    s7::BitSpan bits;
    std::vector<Member> members;
    std::vector<std::int64_t> starts; // the first bit of each member

    void Add(Member member, std::int64_t start)
    {
        members.push_back(std::move(member));
        starts.push_back(start);
    }
};

// Where a shape puts an item: the path of the item's element in the shape,
// and the item's address.
struct ItemPlace {
    std::string path;
    s7::DataAddress address;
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

bool IsBool(const Type& type)
{
    return type.kind == Type::Kind::Element && type.elementType == s7::ElementType::Bool;
}

// Where a member of `type` that holds `bits` lies: the address of an element
// (DB59.DBX88.5, DB59.DBW1010), else its bytes, or its bits for an ARRAY OF
// BOOL.
std::string PlaceText(const Type& type, s7::BitSpan bits)
{
    if (type.kind == Type::Kind::Element) {
        if (const std::optional<s7::Width> width = s7::WidthOf(type.elementType)) {
            return s7::AddressText({*width, static_cast<std::int32_t>(bits.first / 8),
                                    static_cast<std::int32_t>(bits.first % 8)});
        }
    }
    return SpanText(bits, type.kind == Type::Kind::Array && IsBool(type.element.front()));
}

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

// `base` followed by `suffix` ("_3081"), `base` shortened to keep the
// name within what STEP 7 takes.
std::string Suffixed(std::string_view base, std::string_view suffix)
{
    std::string head(base.substr(0, std::min(base.size(), s7::kMaxStep7Name - suffix.size())));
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

// A member that holds `bits`, with where it lies and `meaning` as comment.
Member Placed(std::string name, Type type, s7::BitSpan bits, std::string_view meaning)
{
    std::string comment = PlaceText(type, bits);
    comment += ' ';
    comment += meaning;
    return Declared(std::move(name), std::move(type), std::move(comment));
}

// ---- The shapes of repeated items.

std::int64_t FirstBit(const PanelItem& item)
{
    return s7::SpanOf(item.address).first;
}

// `top` as the run of `bits` when, placed at bits.first, it takes exactly
// these bits with every item at its place and the items covering every bit:
// no padding, no gap. Nothing when it does not.
std::optional<MemberRun> ExactRun(Member top, s7::BitSpan bits, const std::vector<ItemPlace>& places)
{
    // A STRUCT or ARRAY starts at an even byte.
    if (bits.first % 16 != 0) {
        return std::nullopt;
    }
    std::int64_t covered = 0;
    for (const ItemPlace& place : places) {
        covered += s7::SpanOf(place.address).Size();
    }
    if (covered != bits.Size()) {
        return std::nullopt;
    }
    const s7::SourceFile none;
    s7::DataBlockDeclaration block;
    block.type = Type::Struct({top});
    const s7::BlockLayoutResult result = s7::BlockLayout::Of(none, block);
    if (!result.layout || result.layout->Bytes() * 8 != bits.Size()) {
        return std::nullopt;
    }
    for (const ItemPlace& place : places) {
        const s7::ResolveResult resolved = result.layout->Resolve(place.path);
        s7::DataAddress relative = place.address;
        relative.byte -= static_cast<std::int32_t>(bits.first / 8);
        if (!resolved.placement || resolved.placement->address != relative) {
            return std::nullopt;
        }
    }
    MemberRun run{bits, {}, {}};
    run.Add(std::move(top), bits.first);
    return run;
}

const BitMeaningRule* RuleOf(const PanelItem& item)
{
    return BitRule(item.address.byte, item.address.bit);
}

std::vector<std::size_t> ByAddress(const PanelCatalogue& catalogue, std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end(), [&catalogue](std::size_t a, std::size_t b) {
        return FirstBit(catalogue.Items()[a]) < FirstBit(catalogue.Items()[b]);
    });
    return indices;
}

// The items of a kind as bits of one area, as a shape takes them.
struct AreaBits {
    std::vector<std::size_t> byAddress;
    s7::BitSpan bits; // from the first item's bit to the last's
    std::string name; // the area's identifier
    std::string meaning;
};

// Nothing unless every item is a bit that a rule names; the area is the
// first item's.
std::optional<AreaBits> AreaBitsOf(const PanelCatalogue& catalogue, const std::vector<std::size_t>& indices)
{
    const auto items = catalogue.Items();
    if (indices.empty() || !std::all_of(indices.begin(), indices.end(), [&items](std::size_t i) {
            return items[i].address.width == s7::Width::Bit && RuleOf(items[i]) != nullptr;
        })) {
        return std::nullopt;
    }
    AreaBits area;
    area.byAddress = ByAddress(catalogue, indices);
    area.bits = {FirstBit(items[area.byAddress.front()]), FirstBit(items[area.byAddress.back()]) + 1};
    const BitMeaningRule& rule = *RuleOf(items[area.byAddress.front()]);
    area.name = rule.identifier;
    area.meaning = Ascii(rule.meaning);
    return area;
}

// Setup screen 1: a STRUCT named after the area holding Gruppe, an ARRAY
// over the groups of a STRUCT of the group's functions and sides:
// Endlagen.Gruppe[3].F03_Minus.
std::optional<MemberRun> GroupShape(const PanelCatalogue& catalogue, const std::vector<std::size_t>& indices)
{
    const std::optional<AreaBits> area = AreaBitsOf(catalogue, indices);
    if (!area) {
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
    const s7::BitSpan bits = area->bits;
    std::vector<Member> functions;
    for (const std::size_t i : firstGroup) {
        // "Gruppe 1 / Bewegung 3 / Endlage -" without its group.
        const std::string_view full = items[i].name;
        const auto slash = full.find(" / ");
        const std::int64_t inside = FirstBit(items[i]) - bits.first;
        functions.push_back(
            Declared(name(i), Type::Element(s7::ElementType::Bool),
                     "+" + std::to_string(inside / 8) + "." + std::to_string(inside % 8) + " " +
                         Ascii(slash == std::string_view::npos ? full : full.substr(slash + 3))));
    }
    const std::int64_t groupBytes = bits.Size() / 8 / (high - low + 1);
    Member array = Declared("Gruppe", Type::Array(low, high, Type::Struct(std::move(functions))),
                            std::to_string(high - low + 1) + " groups of " + std::to_string(groupBytes) +
                                " bytes: Gruppe[g] from " + ByteText(bits.first / 8) + " + " +
                                std::to_string(groupBytes) + " * (g - " + std::to_string(low) + ")");
    std::vector<ItemPlace> places;
    for (const auto& [number, members] : groups) {
        for (const std::size_t i : members) {
            places.push_back(
                {area->name + ".Gruppe[" + std::to_string(number) + "]." + name(i), items[i].address});
        }
    }
    return ExactRun(Placed(area->name, Type::Struct({std::move(array)}), bits, area->meaning), bits, places);
}

// One bit per number: an ARRAY OF BOOL indexed by the number, named after
// the area: Stoerungen[37].
std::optional<MemberRun> BitArrayShape(const PanelCatalogue& catalogue,
                                       const std::vector<std::size_t>& indices)
{
    const std::optional<AreaBits> area = AreaBitsOf(catalogue, indices);
    if (!area) {
        return std::nullopt;
    }
    const auto items = catalogue.Items();
    int low = items[area->byAddress.front()].number;
    int high = low;
    std::vector<ItemPlace> places;
    for (const std::size_t i : area->byAddress) {
        low = std::min(low, items[i].number);
        high = std::max(high, items[i].number);
        places.push_back({area->name + "[" + std::to_string(items[i].number) + "]", items[i].address});
    }
    return ExactRun(Placed(area->name, Type::Array(low, high, Type::Element(s7::ElementType::Bool)),
                           area->bits, area->meaning),
                    area->bits, places);
}

// Two bits per number that alternate: a STRUCT named after the area with
// a BOOL each, named by `memberName`: Einschaltbedingungen.B05_Plus.
template <typename MemberName>
std::optional<MemberRun> BitStructShape(const PanelCatalogue& catalogue,
                                        const std::vector<std::size_t>& indices, MemberName memberName)
{
    const std::optional<AreaBits> area = AreaBitsOf(catalogue, indices);
    if (!area) {
        return std::nullopt;
    }
    const auto items = catalogue.Items();
    std::vector<Member> bools;
    std::vector<ItemPlace> places;
    for (const std::size_t i : area->byAddress) {
        const std::string member = memberName(items[i]);
        bools.push_back(Declared(member, Type::Element(s7::ElementType::Bool),
                                 s7::AddressText(items[i].address) + " " + Ascii(items[i].name)));
        places.push_back({area->name + "." + member, items[i].address});
    }
    return ExactRun(Placed(area->name, Type::Struct(std::move(bools)), area->bits, area->meaning), area->bits,
                    places);
}

// An item on its own, named by its identifier; a word or double word at
// an odd byte as its bytes.
MemberRun FlatItem(const PanelItem& item)
{
    const s7::BitSpan span = s7::SpanOf(item.address);
    MemberRun run{span, {}, {}};
    const bool odd = item.address.width != s7::Width::Bit && item.address.width != s7::Width::Byte &&
                     item.address.byte % 2 != 0;
    if (!odd) {
        run.Add(Placed(item.identifier, Type::Element(s7::PlainType(item.address.width)), span,
                       Ascii(item.meaning)),
                span.first);
        return run;
    }
    const int count = s7::ByteCount(item.address.width);
    for (int k = 0; k < count; ++k) {
        const std::int64_t byte = item.address.byte + k;
        const std::string which =
            count == 2 ? (k == 0 ? "high byte" : "low byte") : "byte " + std::to_string(k + 1) + " of 4";
        run.Add(Placed(Suffixed(item.identifier, PlaceSuffix(byte)), Type::Element(s7::ElementType::Byte),
                       {byte * 8, byte * 8 + 8},
                       Ascii(item.meaning) + ", " + which + " (a " +
                           std::string(s7::TypeName(item.address.width)) + " cannot start at an odd byte)"),
                byte * 8);
    }
    return run;
}

std::vector<MemberRun> ItemRuns(const PanelCatalogue& catalogue)
{
    std::map<ItemKind, std::vector<std::size_t>> byKind;
    const auto items = catalogue.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        byKind[items[i].kind].push_back(i);
    }
    std::vector<MemberRun> runs;
    for (const auto& [kind, indices] : byKind) {
        std::optional<MemberRun> shaped;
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
            runs.push_back(std::move(*shaped));
            continue;
        }
        for (const std::size_t i : indices) {
            runs.push_back(FlatItem(items[i]));
        }
    }
    return runs;
}

// ---- Runs of bits: the named areas and the reserves.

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

// A part of a run of bits and the type that declares it.
struct BitsPart {
    s7::BitSpan bits;
    Type type;
};

// `bits` as parts that a standard block places one after the other without
// padding, after a BOOL or at a whole byte: BOOLs to the end of a byte
// begun, a BYTE at an odd byte, an ARRAY OF BYTE over an even number of
// bytes, a last BYTE, BOOLs for the bits of the last byte begun.
std::vector<BitsPart> PartsWithoutPadding(s7::BitSpan bits)
{
    std::vector<BitsPart> parts;
    std::int64_t bit = bits.first;
    const auto bools = [&](std::int64_t end) {
        for (; bit < end; ++bit) {
            parts.push_back({{bit, bit + 1}, Type::Element(s7::ElementType::Bool)});
        }
    };
    bools(std::min(bits.end, (bit + 7) / 8 * 8));
    std::int64_t byte = (bit + 7) / 8;
    const std::int64_t endByte = bits.end / 8;
    const auto single = [&] {
        parts.push_back({{byte * 8, byte * 8 + 8}, Type::Element(s7::ElementType::Byte)});
        ++byte;
    };
    if (byte < endByte && byte % 2 != 0) {
        single();
    }
    if (const std::int64_t even = (endByte - byte) / 2 * 2; even >= 2) {
        parts.push_back(
            {{byte * 8, (byte + even) * 8},
             Type::Array(static_cast<std::int32_t>(byte), static_cast<std::int32_t>(byte + even - 1),
                         Type::Element(s7::ElementType::Byte))});
        byte += even;
    }
    if (byte < endByte) {
        single();
    }
    bit = std::max(bit, byte * 8);
    bools(bits.end);
    return parts;
}

// `base` with the byte where the part starts, and the bit for a BOOL:
// Reserve_58_3, Reserve_1.
std::string PartName(std::string_view base, const BitsPart& part)
{
    const std::int64_t first = part.bits.first;
    return Suffixed(base, IsBool(part.type) ? PlaceSuffix(first / 8, first % 8) : PlaceSuffix(first / 8));
}

// A named area without items: a member of its size where the layout rules
// allow one (a WORD at an even byte), else its parts, the ARRAY OF BYTE
// named after the area and the others after the area with their place.
MemberRun RangeRun(const PanelRange& range)
{
    MemberRun run{range.bits, {}, {}};
    const std::string id(range.identifier);
    const std::string meaning = Ascii(range.meaning);
    const auto add = [&](std::string name, Type type, s7::BitSpan bits) {
        run.Add(Placed(std::move(name), std::move(type), bits, meaning), bits.first);
    };
    const bool whole = range.bits.first % 8 == 0 && range.bits.end % 8 == 0;
    const std::optional<std::pair<int, int>> numbers = NumberedBits(range.meaning);
    if (range.bits.Size() == 1) {
        add(id, Type::Element(s7::ElementType::Bool), range.bits);
    } else if (numbers && numbers->second - numbers->first + 1 == range.bits.Size() &&
               range.bits.first % 16 == 0 && range.bits.Size() % 16 == 0) {
        // Numbered bits at an even byte: an ARRAY OF BOOL by their numbers.
        add(id, Type::Array(numbers->first, numbers->second, Type::Element(s7::ElementType::Bool)),
            range.bits);
    } else if (whole && range.bits.Size() == 8) {
        add(id, Type::Element(s7::ElementType::Byte), range.bits);
    } else if (whole && range.bits.Size() == 16 && range.bits.first % 16 == 0) {
        add(id, Type::Element(s7::ElementType::Word), range.bits);
    } else {
        for (BitsPart& part : PartsWithoutPadding(range.bits)) {
            std::string name = part.type.kind == Type::Kind::Array ? id : PartName(id, part);
            add(std::move(name), std::move(part.type), part.bits);
        }
    }
    return run;
}

// ---- Placing the runs and the reserves between them.

class Placer {
public:
    explicit Placer(std::vector<Member>& members) : members_(members) {}

    // Places `member`, which must start at bit `start`.
    void Place(Member member, std::int64_t start)
    {
        const s7::TypeSizeResult size = s7::SizeOf(member.type, none_);
        if (size.problem) {
            throw std::logic_error(std::string(kWhat) + member.name + ": " + size.problem->Text());
        }
        const std::int64_t at = cursor_.Place(size.size.alignment, size.size.bits);
        if (at != start) {
            throw std::logic_error(std::string(kWhat) + member.name + " would lie at bit " +
                                   std::to_string(at) + " instead of " + std::to_string(start));
        }
        members_.push_back(std::move(member));
    }

    // Declares the bits from the cursor up to `target` as reserves.
    void ReserveTo(std::int64_t target)
    {
        const std::int64_t next = cursor_.Next();
        if (next > target) {
            throw std::logic_error(std::string(kWhat) + "two entries share " + BitText(target));
        }
        for (BitsPart& part : PartsWithoutPadding({next, target})) {
            Place(Placed(PartName("Reserve", part), std::move(part.type), part.bits, kUnknownMeaning),
                  part.bits.first);
        }
    }

    std::int64_t Next() const
    {
        return cursor_.Next();
    }

private:
    std::vector<Member>& members_;
    s7::MemberCursor cursor_;
    const s7::SourceFile none_{};
};

// STEP 7 (classic) takes names of at most 24 characters and S7 compares
// them in any case.
void CheckNames(const std::vector<Member>& members)
{
    std::set<std::string> names;
    for (const Member& member : members) {
        if (member.name.size() > s7::kMaxStep7Name || !names.insert(s7::LowerCase(member.name)).second) {
            throw std::logic_error(std::string(kWhat) + "the member name " + member.name +
                                   " is too long or not unique");
        }
    }
}

// Finds each catalogue entry among the elements of the laid-out members:
// an item is the element at its address or the bytes it spans, a range the
// elements that together hold it. An element belongs to one entry or, as a
// reserve, to none; the elements follow each other without a gap up to
// `end`.
void Locate(const PanelCatalogue& catalogue, std::int64_t end, Db59Declaration& declaration)
{
    const s7::SourceFile none;
    s7::DataBlockDeclaration block;
    block.type = Type::Struct(declaration.members);
    const s7::BlockLayoutResult laid = s7::BlockLayout::Of(none, block);
    if (!laid.layout) {
        throw std::logic_error(std::string(kWhat) + laid.problem->Text());
    }
    const auto items = catalogue.Items();
    const auto ranges = catalogue.Ranges();
    declaration.itemPaths.assign(items.size(), {});
    declaration.rangePaths.assign(ranges.size(), {});
    std::vector<std::int64_t> itemBits(items.size(), 0);
    std::vector<std::int64_t> rangeBits(ranges.size(), 0);
    std::size_t range = 0;
    std::int64_t next = 0;
    laid.layout->ForEachElement([&](const s7::Placement& element) {
        if (element.bits.first != next) {
            throw std::logic_error(std::string(kWhat) + "a gap before " + element.path);
        }
        next = element.bits.end;
        const auto holds = [&element](s7::BitSpan entry, std::vector<std::string>& paths,
                                      std::int64_t& bits) {
            if (!entry.Contains(element.bits)) {
                throw std::logic_error(std::string(kWhat) + element.path + " reaches beyond " +
                                       SpanText(entry, true));
            }
            paths.push_back(element.path);
            bits += element.bits.Size();
        };
        catalogue.ForEachItemIn(element.bits, [&](const PanelItem& item) {
            const auto i = static_cast<std::size_t>(&item - items.data());
            holds(s7::SpanOf(item.address), declaration.itemPaths[i], itemBits[i]);
        });
        while (range < ranges.size() && ranges[range].bits.end <= element.bits.first) {
            ++range;
        }
        if (range < ranges.size() && ranges[range].bits.Overlaps(element.bits)) {
            holds(ranges[range].bits, declaration.rangePaths[range], rangeBits[range]);
        }
    });
    if (next != end) {
        throw std::logic_error(std::string(kWhat) + "the elements end at bit " + std::to_string(next));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (itemBits[i] != s7::SpanOf(items[i].address).Size()) {
            throw std::logic_error(std::string(kWhat) + "no element holds " + items[i].identifier);
        }
    }
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        if (rangeBits[r] != ranges[r].bits.Size()) {
            throw std::logic_error(std::string(kWhat) + "the elements do not hold " +
                                   std::string(ranges[r].identifier));
        }
    }
}

} // namespace

Db59Declaration DeclareDb59(const PanelCatalogue& catalogue)
{
    std::vector<MemberRun> runs = ItemRuns(catalogue);
    for (const PanelRange& range : catalogue.Ranges()) {
        runs.push_back(RangeRun(range));
    }
    std::sort(runs.begin(), runs.end(),
              [](const MemberRun& a, const MemberRun& b) { return a.bits.first < b.bits.first; });

    Db59Declaration declaration;
    Placer placer(declaration.members);
    for (MemberRun& run : runs) {
        placer.ReserveTo(run.bits.first);
        for (std::size_t m = 0; m < run.members.size(); ++m) {
            placer.Place(std::move(run.members[m]), run.starts[m]);
        }
        if (placer.Next() != run.bits.end) {
            throw std::logic_error(std::string(kWhat) + "the members of " + SpanText(run.bits, false) +
                                   " end at bit " + std::to_string(placer.Next()));
        }
    }
    const std::int64_t end = (std::int64_t{catalogue.LastNamedByte()} + 1) * 8;
    placer.ReserveTo(end);
    CheckNames(declaration.members);
    Locate(catalogue, end, declaration);
    return declaration;
}

} // namespace tavrino
