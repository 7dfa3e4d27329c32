/*
 * Checks that the members declared for DB59 land on the addresses the catalogue gives. The
 * declaration is laid out by the block rules, and each path it reports for an item or range is
 * resolved back to bits and compared with the catalogue. A map of claimed bits shows that no bit
 * is named twice, and a walk over the laid out elements shows that exactly the unclaimed bits are
 * reserves. Paths written by hand and rules for names complete the picture.
 */
#include "core/db59_declaration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "s7/characters.h"
#include "s7/layout.h"
#include "tests/s7/path_at.h"

namespace tavrino {
namespace {

const Db59Declaration& Design()
{
    // Built on the first call and then shared, so the tests see one declaration and references
    // into it stay valid.
    static const Db59Declaration declaration = DeclareDb59(Catalogue());
    return declaration;
}

// The design's members laid out by the rules of a standard block: where
// the PLC puts them.
std::optional<s7::BlockLayout> LaidOut()
{
    const s7::SourceFile none;
    s7::DataBlockDeclaration block;
    block.type = s7::Type::Struct(Design().members);
    s7::BlockLayoutResult laid = s7::BlockLayout::Of(none, block);
    // This is EXPECT because ASSERT returns without a value and cannot be used in a function that
    // has a result; callers therefore assert the optional themselves. The message is evaluated
    // only on failure, so the problem is read only when there is no layout.
    EXPECT_TRUE(laid.layout) << laid.problem->Text();
    // The move is needed because a member of a local is not moved implicitly on return and would
    // be copied.
    return std::move(laid.layout);
}

TEST(Db59Declaration, EveryItemAndRangeLiesAtItsAddressAndEveryBitIsDeclaredOnce)
{
    const std::optional<s7::BlockLayout> layout = LaidOut();
    ASSERT_TRUE(layout);
    // The bit after the last named byte: a last byte of 4343 would give 4344 * 8 = 34752. The
    // limit is exclusive, like the end of a BitSpan.
    const std::int64_t end = (std::int64_t{Catalogue().LastNamedByte()} + 1) * 8;
    EXPECT_EQ(layout->Bytes() * 8, end);

    // Every item at exactly its address and width; a word at an odd byte as
    // its bytes, named after it.
    const auto items = Catalogue().Items();
    // Items and paths are matched by index, so the loop below must not run with lists of different
    // length.
    ASSERT_EQ(Design().itemPaths.size(), items.size());
    std::vector<bool> named(static_cast<std::size_t>(end), false);
    // Takes bits from first up to, but not including, end, which must lie within the map. A second
    // claim fails but does not stop the test, so every clash of a run is listed.
    const auto claim = [&named](s7::BitSpan bits) {
        for (std::int64_t bit = bits.first; bit < bits.end; ++bit) {
            EXPECT_FALSE(named[static_cast<std::size_t>(bit)]) << "bit " << bit << " named twice";
            named[static_cast<std::size_t>(bit)] = true;
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PanelItem& item = items[i];
        const std::vector<std::string>& paths = Design().itemPaths[i];
        ASSERT_FALSE(paths.empty()) << item.identifier;
        // Each path must start where the one before ended. The word at byte 79 is split: it starts
        // at bit 632, its bytes follow at 632 and 640, and the end must be 648.
        std::int64_t next = s7::SpanOf(item.address).first;
        for (const std::string& path : paths) {
            const s7::ResolveResult resolved = layout->Resolve(path);
            ASSERT_TRUE(resolved.placement) << path << ": " << resolved.problem->message;
            if (paths.size() == 1) {
                EXPECT_EQ(resolved.placement->address, item.address) << path;
            } else {
                EXPECT_EQ(resolved.placement->type, "BYTE") << path;
                EXPECT_EQ(resolved.placement->bits.first, next) << path;
                EXPECT_TRUE(path.starts_with(item.identifier.substr(0, 12))) << path;
                // A standard block puts words on even bytes, so an odd start is the one accepted
                // reason for splitting an item.
                EXPECT_NE(item.address.byte % 2, 0) << item.identifier << " is split without need";
            }
            next = resolved.placement->bits.end;
            claim(resolved.placement->bits);
        }
        EXPECT_EQ(next, s7::SpanOf(item.address).end) << item.identifier;
    }

    // Every range by elements that together hold exactly its bits.
    const auto ranges = Catalogue().Ranges();
    ASSERT_EQ(Design().rangePaths.size(), ranges.size());
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        std::int64_t next = ranges[r].bits.first;
        ASSERT_FALSE(Design().rangePaths[r].empty()) << ranges[r].identifier;
        for (const std::string& path : Design().rangePaths[r]) {
            const s7::ResolveResult resolved = layout->Resolve(path);
            ASSERT_TRUE(resolved.placement) << path << ": " << resolved.problem->message;
            EXPECT_EQ(resolved.placement->bits.first, next) << path;
            next = resolved.placement->bits.end;
            claim(resolved.placement->bits);
        }
        // With the check on each start, this makes the elements fill the range from its first to
        // its last bit.
        EXPECT_EQ(next, ranges[r].bits.end) << ranges[r].identifier;
    }

    // The elements follow each other without gap or overlap from bit 0 to
    // the end, so no address depends on padding; what no entry names is a
    // reserve.
    std::int64_t next = 0;
    layout->ForEachElement([&](const s7::Placement& element) {
        EXPECT_EQ(element.bits.first, next) << element.path;
        next = element.bits.end;
        const bool reserve = element.path.starts_with("Reserve_");
        // The second condition keeps an element that runs past the end from indexing outside the
        // map; the check after the walk then reports it.
        for (std::int64_t bit = element.bits.first; bit < element.bits.end && bit < end; ++bit) {
            // The two must be opposites: a reserve over a claimed bit fails, and so does an
            // ordinary member over a bit that nothing claimed.
            EXPECT_NE(named[static_cast<std::size_t>(bit)], reserve) << element.path << " bit " << bit;
        }
    });
    EXPECT_EQ(next, end);
}

TEST(Db59Declaration, HandCheckedAddresses)
{
    const std::optional<s7::BlockLayout> layout = LaidOut();
    ASSERT_TRUE(layout);
    // The arrays of single bits count from 1: 266.4 is (266 - 262) * 8 + 4 = 36 bits after 262.0
    // and so number 37. Taktzeitzeilen instead uses the byte address itself as its index.
    const std::vector<std::pair<s7::DataAddress, std::string_view>> checks{
        {{s7::Width::Bit, 130, 0}, "Endlagen.Gruppe[1].F01_Minus"},
        {{s7::Width::Bit, 138, 4}, "Endlagen.Gruppe[3].F03_Minus"},
        {{s7::Width::Bit, 198, 1}, "Freigabepfeile.Gruppe[1].F01_Plus"},
        {{s7::Width::Bit, 195, 7}, "Zeiger_Gruppe[16]"},
        {{s7::Width::Bit, 266, 4}, "Stoerungen[37]"},
        {{s7::Width::Bit, 1780, 0}, "Einschaltbedingungen.B01_Plus"},
        {{s7::Width::Bit, 1791, 7}, "Einschaltbedingungen.B48_Minus"},
        {{s7::Width::Bit, 295, 5}, "Werkstueckstatus.W07_IO"},
        {{s7::Width::Bit, 90, 2}, "Taktart_3"},
        {{s7::Width::DoubleWord, 1006, 0}, "Gesamtzaehler"},
        {{s7::Width::Word, 1010, 0}, "Gesamtzaehler_NIO"},
        {{s7::Width::Bit, 88, 5}, "HBF_Stoerung"},
        {{s7::Width::Byte, 79, 0}, "Einrichtzeile_79"},
        {{s7::Width::Byte, 80, 0}, "Einrichtzeile_80"},
        {{s7::Width::Bit, 4064, 0}, "Erw_Stoerungen[257]"},
        {{s7::Width::Byte, 1475, 0}, "Taktzeitzeilen[1475]"},
        {{s7::Width::Bit, 58, 3}, "Reserve_58_3"},
    };
    for (const auto& [address, path] : checks) {
        EXPECT_EQ(PathAt(*layout, address), path) << s7::AddressText(address);
    }
    // The word exists only as two separate bytes, so no single element has this address and width.
    EXPECT_FALSE(PathAt(*layout, {s7::Width::Word, 79, 0}));
}

// Letters, digits and '_', starting with a letter, at most 24 characters,
// no "__" and no '_' at the end; every member with a comment in printable
// ASCII, so that the source reads the same in every code page.
void CheckNames(const std::vector<s7::Member>& members, std::set<std::string>& bad)
{
    for (const s7::Member& member : members) {
        const std::string& name = member.name;
        // The cast matters because a plain char may be negative, which std::isalpha does not
        // accept.
        const bool letters = !name.empty() && std::isalpha(static_cast<unsigned char>(name.front())) &&
                             std::all_of(name.begin(), name.end(), [](char c) {
                                 return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                             });
        const bool ascii = std::all_of(member.comment.begin(), member.comment.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
        });
        if (!letters || name.size() > 24 || name.find("__") != std::string::npos || name.back() == '_' ||
            member.comment.empty() || !ascii) {
            bad.insert(name);
        }
        const s7::Type& type = member.type;
        if (type.kind == s7::Type::Kind::Struct) {
            CheckNames(type.members, bad);
        } else if (type.kind == s7::Type::Kind::Array) {
            // An array holds its element type once, so the names inside are checked once and not
            // per index. An element without members ends the recursion.
            CheckNames(type.element.front().members, bad);
        }
    }
}

TEST(Db59Declaration, NamesAreShortPlainUniqueAndCommented)
{
    std::set<std::string> bad;
    CheckNames(Design().members, bad);
    EXPECT_TRUE(bad.empty()) << *bad.begin();
    std::set<std::string> lowerCase;
    for (const s7::Member& member : Design().members) {
        EXPECT_TRUE(member.comment.starts_with("DB59.DB")) << member.name << ": " << member.comment;
        // Comparing in lower case makes two names that differ only in case count as duplicates.
        EXPECT_TRUE(lowerCase.insert(s7::LowerCase(member.name)).second) << member.name;
    }
    // Structures where the panel repeats itself, not a member per item.
    EXPECT_LT(Design().members.size(), 200u);
}

} // namespace
} // namespace tavrino
