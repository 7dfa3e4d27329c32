/*
 * Checks the catalogue of panel items against the addresses, setup lines, names and identifiers
 * expected for each screen. The tests read the same rows through a fixture and compare them row by
 * row, by address or bit by bit. Items and ranges are also held against the reverse lookup
 * BitMeaning, so a change to one side without the other fails here. Spans are half-open and
 * counted in bits from byte 0 of the data block, which lets words, bytes and single bits be
 * compared on one scale.
 */
#include "core/panel_catalogue.h"

#include "core/bit_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace tavrino {
namespace {

// The item at exactly `address`, nullptr when there is none: how a test
// names the item of an address. The program asks for the items that share
// bits with a span (ForEachItemIn), so this stays here.
const PanelItem* ItemAt(const PanelCatalogue& catalogue, const s7::DataAddress& address)
{
    // The callback keeps the address of the reference it is handed, so this relies on
    // ForEachItemIn passing the stored items and not temporaries. Comparing the whole address,
    // width included, drops items that merely overlap: asking for byte 79 visits the word 79 but
    // does not return it.
    const PanelItem* found = nullptr;
    catalogue.ForEachItemIn(s7::SpanOf(address), [&](const PanelItem& item) {
        if (item.address == address) {
            found = &item;
        }
    });
    return found;
}

class PanelCatalogueTest : public testing::Test {
protected:
    // A view and not a copy: pointers and iterators that the tests take from it point into the
    // catalogue's own rows.
    const std::span<const PanelItem> rows_ = Catalogue().Items();
};

TEST_F(PanelCatalogueTest, OneRowPerShownAddressInScreenOrder)
{
    // A run-length count over the rows. A new entry starts whenever the screen differs from that
    // of the row before, so a screen whose rows were split by another would be listed twice and
    // fail the comparison.
    std::vector<std::pair<std::string, int>> screens;
    for (const PanelItem& row : rows_) {
        if (screens.empty() || screens.back().first != row.screen) {
            screens.emplace_back(row.screen, 0);
        }
        ++screens.back().second;
    }
    // The first screen has 16 groups of 16 functions with 4 rows each, two end positions and two
    // release arrows, plus one pointer per group: 1024 + 16 = 1040 rows.
    const std::vector<std::pair<std::string, int>> expected{{"Einrichtbild 1", 16 * 16 * 4 + 16},
                                                            {"Störungen", 256},
                                                            {"Meldungen", 32},
                                                            {"Einschaltbedingungen", 96},
                                                            {"Taktarten", 8},
                                                            {"Werkstückstatus", 32},
                                                            {"Werkstückzähler", 7},
                                                            {"Einrichtzeile", 1}};
    EXPECT_EQ(screens, expected);
}

struct EndRows {
    const char* screen;
    const char* firstItem;
    const char* firstAddress;
    std::optional<int> firstLine;
    const char* lastItem;
    const char* lastAddress;
    std::optional<int> lastLine;
};

TEST_F(PanelCatalogueTest, FirstAndLastRowOfEachScreen)
{
    // The ends also fix the order within a pair. The switch-on conditions list '-' before '+',
    // though '-' has the higher bit, so the screen starts at bit 1780.1 and ends at 1791.6 instead
    // of 1791.7.
    const EndRows expected[] = {
        {"Einrichtbild 1", "Gruppe 1 / Bewegung 1 / Endlage -", "DB59.DBX130.0", 101,
         "Gruppe 16 / Zeiger Gruppe", "DB59.DBX195.7", std::nullopt},
        {"Störungen", "Störung 1", "DB59.DBX262.0", std::nullopt, "Störung 256", "DB59.DBX293.7",
         std::nullopt},
        {"Meldungen", "Meldung 1", "DB59.DBX126.0", std::nullopt, "Meldung 32", "DB59.DBX129.7",
         std::nullopt},
        {"Einschaltbedingungen", "Einschaltbedingung 1 / Zust. '-'", "DB59.DBX1780.1", 1,
         "Einschaltbedingung 48 / Zust. '+'", "DB59.DBX1791.6", 48},
        {"Taktarten", "1. Taktart", "DB59.DBX90.0", 1051, "8. Taktart", "DB59.DBX90.7", 1058},
        {"Werkstückstatus", "Werkstück 1 / vorh.", "DB59.DBX294.0", 52, "Werkstück 16 / io", "DB59.DBX297.7",
         81},
        {"Werkstückzähler", "Gesamtzähler Werkstücke", "DB59.DBD1006", std::nullopt,
         "Rücksetzen Schichtzähler", "DB59.DBX58.2", std::nullopt},
        {"Einrichtzeile", "Einrichtzeile BCD-codiert", "DB59.DBW79", std::nullopt,
         "Einrichtzeile BCD-codiert", "DB59.DBW79", std::nullopt},
    };
    for (const EndRows& screen : expected) {
        SCOPED_TRACE(screen.screen);
        std::vector<const PanelItem*> shown;
        for (const PanelItem& row : rows_) {
            if (row.screen == screen.screen) {
                shown.push_back(&row);
            }
        }
        // front() and back() need at least one row, so a screen name that matches nothing has to
        // end the test here.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front()->name, screen.firstItem);
        EXPECT_EQ(s7::AddressText(shown.front()->address), screen.firstAddress);
        EXPECT_EQ(shown.front()->setupLine, screen.firstLine);
        EXPECT_EQ(shown.back()->name, screen.lastItem);
        EXPECT_EQ(s7::AddressText(shown.back()->address), screen.lastAddress);
        EXPECT_EQ(shown.back()->setupLine, screen.lastLine);
    }
}

TEST_F(PanelCatalogueTest, SetupScreenRowsInsideAGroup)
{
    // Group 5, function 3: the four sides share setup line 167, and the
    // group's pointer follows its last function.
    std::map<std::string, const PanelItem*> byItem;
    for (const PanelItem& row : rows_) {
        byItem[row.name] = &row;
    }
    const std::pair<const char*, const char*> items[] = {
        {"Gruppe 5 / Bewegung 3 / Endlage -", "DB59.DBX146.4"},
        {"Gruppe 5 / Bewegung 3 / Endlage +", "DB59.DBX146.5"},
        {"Gruppe 5 / Bewegung 3 / Freigabepfeil -", "DB59.DBX214.4"},
        {"Gruppe 5 / Bewegung 3 / Freigabepfeil +", "DB59.DBX214.5"},
    };
    for (const auto& [item, address] : items) {
        // Looking up a missing name with [] would insert a null pointer, which the next lines
        // would dereference. The count check stops the test before that.
        ASSERT_TRUE(byItem.count(item)) << item;
        EXPECT_EQ(s7::AddressText(byItem[item]->address), address);
        EXPECT_EQ(byItem[item]->setupLine, 167);
    }
    // A search in the rows and not in the map, because the map is sorted by name and has lost the
    // screen order that the check of the preceding row needs.
    const auto pointer = std::find_if(rows_.begin(), rows_.end(), [](const PanelItem& row) {
        return row.name == "Gruppe 5 / Zeiger Gruppe";
    });
    ASSERT_NE(pointer, rows_.end());
    // Group 5 has index 4, hence bit 4 of the first pointer byte, 194.
    EXPECT_EQ(s7::AddressText(pointer->address), "DB59.DBX194.4");
    EXPECT_EQ(std::prev(pointer)->name, "Gruppe 5 / Bewegung 16 / Freigabepfeil +");
}

TEST_F(PanelCatalogueTest, EveryAddressOnceAndEveryBitNamed)
{
    // The text includes the width, so a word and a bit inside it count as different addresses
    // here. Such overlaps are caught by the test that counts the owners of each bit.
    std::set<std::string> seen;
    for (const PanelItem& row : rows_) {
        const std::string address = s7::AddressText(row.address);
        EXPECT_TRUE(seen.insert(address).second) << address << " appears twice";
        EXPECT_NE(row.meaning, "unbekannt") << address;
    }
}

TEST_F(PanelCatalogueTest, WorkpieceRowsTakeTheirPairsSetupLine)
{
    // Workpiece 5: the OK pair has line 59, the present pair 60.
    for (const PanelItem& row : rows_) {
        // Each workpiece takes two bits and two setup lines, but in opposite order: the present
        // bit is the lower one, 295.0 before 295.1, while its line is the higher one, 60 after 59.
        if (row.name == "Werkstück 5 / io") {
            EXPECT_EQ(row.setupLine, 59);
            EXPECT_EQ(s7::AddressText(row.address), "DB59.DBX295.1");
        } else if (row.name == "Werkstück 5 / vorh.") {
            EXPECT_EQ(row.setupLine, 60);
            EXPECT_EQ(s7::AddressText(row.address), "DB59.DBX295.0");
        }
    }
}

TEST_F(PanelCatalogueTest, IdentifiersAreShortUniqueAsciiNames)
{
    // One letter and up to 23 further characters, so 24 at most. regex_match has to match the
    // whole string, which is why the pattern needs no anchors.
    const std::regex identifier("[A-Za-z][A-Za-z0-9_]{0,23}");
    std::set<std::string> seen;
    for (const PanelItem& row : rows_) {
        EXPECT_TRUE(std::regex_match(row.identifier, identifier)) << row.identifier;
        EXPECT_TRUE(seen.insert(row.identifier).second) << row.identifier << " appears twice";
    }
    // The ranges go into the same set as the items, since an identifier must be unique across both
    // and not just within its own kind.
    for (const PanelRange& range : Catalogue().Ranges()) {
        EXPECT_TRUE(std::regex_match(std::string(range.identifier), identifier)) << range.identifier;
        EXPECT_TRUE(seen.insert(std::string(range.identifier)).second)
            << range.identifier << " appears twice";
    }
    // A name missing from the rows yields an empty identifier through [], so it shows up below as
    // a failed comparison.
    std::map<std::string, std::string> byName;
    for (const PanelItem& row : rows_) {
        byName[row.name] = row.identifier;
    }
    EXPECT_EQ(byName["Gruppe 5 / Bewegung 3 / Endlage +"], "Endlage_G05_F03_Plus");
    EXPECT_EQ(byName["Gruppe 16 / Bewegung 16 / Freigabepfeil -"], "Freigabe_G16_F16_Minus");
    EXPECT_EQ(byName["Störung 256"], "Stoerung_256");
    EXPECT_EQ(byName["Einschaltbedingung 48 / Zust. '+'"], "Einschalt_48_Plus");
    EXPECT_EQ(byName["Werkstück 16 / io"], "Werkstueck_16_IO");
    EXPECT_EQ(byName["Gesamtzähler Werkstücke"], "Gesamtzaehler");
    EXPECT_EQ(byName["Einrichtzeile BCD-codiert"], "Einrichtzeile");
}

// Every bit up to the last named byte is an item's, a range's or unnamed,
// and what names it agrees with the reverse lookup.
TEST_F(PanelCatalogueTest, ItemsAndRangesNameEveryNamedBitOnce)
{
    const PanelCatalogue& catalogue = Catalogue();
    EXPECT_EQ(catalogue.LastNamedByte(), 4343);
    // The first bit after the last named byte: (4343 + 1) * 8 = 34752. Everything below it is
    // checked, the unnamed gaps included.
    const std::int64_t end = (std::int64_t{catalogue.LastNamedByte()} + 1) * 8;
    // For each bit, the number of items and ranges that claim it. A word adds one to each of its
    // 16 bits.
    std::vector<int> owners(static_cast<std::size_t>(end), 0);
    for (const PanelItem& row : rows_) {
        const s7::BitSpan span = s7::SpanOf(row.address);
        for (std::int64_t bit = span.first; bit < span.end; ++bit) {
            ++owners[static_cast<std::size_t>(bit)];
        }
    }
    // Ranges must ascend without overlapping, but may touch: one that starts exactly at the end of
    // the previous one passes.
    std::int64_t previousEnd = 0;
    for (const PanelRange& range : catalogue.Ranges()) {
        EXPECT_GE(range.bits.first, previousEnd) << range.identifier << " is out of address order";
        previousEnd = range.bits.end;
        for (std::int64_t bit = range.bits.first; bit < range.bits.end; ++bit) {
            const s7::DataAddress address = s7::BitAt(bit);
            // An assertion and not an expectation, so that a wrong range reports its first bit and
            // not a failure for each bit it holds.
            ASSERT_EQ(BitMeaning(address.byte, address.bit), range.meaning) << range.identifier;
            ++owners[static_cast<std::size_t>(bit)];
        }
    }
    for (std::int64_t bit = 0; bit < end; ++bit) {
        const s7::DataAddress address = s7::BitAt(bit);
        const bool named = BitMeaning(address.byte, address.bit) != kUnknownMeaning;
        // Exactly one owner for a named bit and none for an unnamed one. Two owners mean that
        // items or ranges overlap; none on a named bit means that the catalogue lacks what the
        // lookup knows.
        ASSERT_EQ(owners[static_cast<std::size_t>(bit)], named ? 1 : 0) << s7::AddressText(address);
    }
}

TEST_F(PanelCatalogueTest, RangesOfTheMeaningTable)
{
    std::map<std::string_view, s7::BitSpan> ranges;
    for (const PanelRange& range : Catalogue().Ranges()) {
        ranges[range.identifier] = range.bits;
    }
    // The end is exclusive, so this range holds bytes 1806 to 1845, 40 in all.
    EXPECT_EQ(ranges["Schrauberstatus"], (s7::BitSpan{1806 * 8, 1846 * 8}));
    EXPECT_EQ(ranges["Erw_Stoerungen"], (s7::BitSpan{4064 * 8, 4128 * 8}));
    // The later of the two overlapping rules wins the bytes they share.
    EXPECT_EQ(ranges["Kolbenvormontage"], (s7::BitSpan{3050 * 8, 3081 * 8}));
    EXPECT_EQ(ranges["Kurbelwelle_Rohteile"], (s7::BitSpan{3081 * 8, 3095 * 8}));
    // A range may be as small as one bit: bit 5 of byte 88 is the span from 709 to 710.
    EXPECT_EQ(ranges["HBF_Stoerung"], (s7::BitSpan{88 * 8 + 5, 88 * 8 + 6}));
    // count() and not [], which would add the very key whose absence is being checked.
    EXPECT_EQ(ranges.count("Stoerungen"), 0u) << "the faults are items, not a range";
}

TEST_F(PanelCatalogueTest, FindsItemsByAddressAndBySpan)
{
    const PanelCatalogue& catalogue = Catalogue();
    const PanelItem* word = ItemAt(catalogue, {s7::Width::Word, 79, 0});
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->name, "Einrichtzeile BCD-codiert");
    // The word at 79 starts at the same byte, but an item is found only by its own width.
    EXPECT_EQ(ItemAt(catalogue, {s7::Width::Byte, 79, 0}), nullptr);
    // This bit has a name through a range, yet no item lies on it.
    EXPECT_EQ(ItemAt(catalogue, {s7::Width::Bit, 88, 5}), nullptr);
    ASSERT_NE(ItemAt(catalogue, {s7::Width::Bit, 146, 5}), nullptr);
    EXPECT_EQ(ItemAt(catalogue, {s7::Width::Bit, 146, 5})->name, "Gruppe 5 / Bewegung 3 / Endlage +");

    // Collects the names in the order in which the items are visited, so the expected lists below
    // fix that order too.
    const auto namesIn = [&](const s7::DataAddress& address) {
        std::vector<std::string> names;
        catalogue.ForEachItemIn(s7::SpanOf(address),
                                [&](const PanelItem& item) { names.push_back(item.name); });
        return names;
    };
    // The byte 80 is the second half of DB59.DBW79; the double word 1004
    // ends half-way into the total counter DB59.DBD1006.
    EXPECT_EQ(namesIn({s7::Width::Byte, 80, 0}), (std::vector<std::string>{"Einrichtzeile BCD-codiert"}));
    EXPECT_EQ(namesIn({s7::Width::DoubleWord, 1004, 0}),
              (std::vector<std::string>{"Gesamtzähler Werkstücke"}));
    EXPECT_EQ(namesIn({s7::Width::Byte, 58, 0}),
              (std::vector<std::string>{"Rücksetzen Gesamtzähler", "Rücksetzen Tageszähler",
                                        "Rücksetzen Schichtzähler"}));
    // Bytes 86 and 87 hold no item, and the callback is then not called at all.
    EXPECT_EQ(namesIn({s7::Width::Word, 86, 0}), std::vector<std::string>{});
    // The eight cycle types are single bits that fill byte 90 completely.
    EXPECT_EQ(namesIn({s7::Width::Byte, 90, 0}).size(), 8u);
}

} // namespace
} // namespace tavrino
