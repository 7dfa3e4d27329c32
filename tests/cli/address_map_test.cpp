#include "cli/address_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace tavrino::cli {
namespace {

class AddressMapTest : public testing::Test {
protected:
    const std::vector<MapRow> rows_ = BuildAddressMap();
};

TEST_F(AddressMapTest, OneRowPerShownAddressInScreenOrder)
{
    std::vector<std::pair<std::string, int>> screens;
    for (const MapRow& row : rows_) {
        if (screens.empty() || screens.back().first != row.screen) {
            screens.emplace_back(row.screen, 0);
        }
        ++screens.back().second;
    }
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

TEST_F(AddressMapTest, FirstAndLastRowOfEachScreen)
{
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
        std::vector<const MapRow*> shown;
        for (const MapRow& row : rows_) {
            if (row.screen == screen.screen) {
                shown.push_back(&row);
            }
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front()->item, screen.firstItem);
        EXPECT_EQ(AddressText(shown.front()->address), screen.firstAddress);
        EXPECT_EQ(shown.front()->setupLine, screen.firstLine);
        EXPECT_EQ(shown.back()->item, screen.lastItem);
        EXPECT_EQ(AddressText(shown.back()->address), screen.lastAddress);
        EXPECT_EQ(shown.back()->setupLine, screen.lastLine);
    }
}

TEST_F(AddressMapTest, SetupScreenRowsInsideAGroup)
{
    // Group 5, function 3: the four sides share setup line 167, and the
    // group's pointer follows its last function.
    std::map<std::string, const MapRow*> byItem;
    for (const MapRow& row : rows_) {
        byItem[row.item] = &row;
    }
    const std::pair<const char*, const char*> items[] = {
        {"Gruppe 5 / Bewegung 3 / Endlage -", "DB59.DBX146.4"},
        {"Gruppe 5 / Bewegung 3 / Endlage +", "DB59.DBX146.5"},
        {"Gruppe 5 / Bewegung 3 / Freigabepfeil -", "DB59.DBX214.4"},
        {"Gruppe 5 / Bewegung 3 / Freigabepfeil +", "DB59.DBX214.5"},
    };
    for (const auto& [item, address] : items) {
        ASSERT_TRUE(byItem.count(item)) << item;
        EXPECT_EQ(AddressText(byItem[item]->address), address);
        EXPECT_EQ(byItem[item]->setupLine, 167);
    }
    const auto pointer = std::find_if(
        rows_.begin(), rows_.end(), [](const MapRow& row) { return row.item == "Gruppe 5 / Zeiger Gruppe"; });
    ASSERT_NE(pointer, rows_.end());
    EXPECT_EQ(AddressText(pointer->address), "DB59.DBX194.4");
    EXPECT_EQ(std::prev(pointer)->item, "Gruppe 5 / Bewegung 16 / Freigabepfeil +");
}

TEST_F(AddressMapTest, EveryAddressOnceAndEveryBitNamed)
{
    std::set<std::string> seen;
    for (const MapRow& row : rows_) {
        const std::string address = AddressText(row.address);
        EXPECT_TRUE(seen.insert(address).second) << address << " appears twice";
        EXPECT_NE(row.meaning, "unbekannt") << address;
    }
}

TEST_F(AddressMapTest, WorkpieceRowsTakeTheirPairsSetupLine)
{
    // Workpiece 5: the OK pair has line 59, the present pair 60.
    for (const MapRow& row : rows_) {
        if (row.item == "Werkstück 5 / io") {
            EXPECT_EQ(row.setupLine, 59);
            EXPECT_EQ(AddressText(row.address), "DB59.DBX295.1");
        } else if (row.item == "Werkstück 5 / vorh.") {
            EXPECT_EQ(row.setupLine, 60);
            EXPECT_EQ(AddressText(row.address), "DB59.DBX295.0");
        }
    }
}

std::string Written(const std::vector<MapRow>& rows, MapFormat format, Notation notation = Notation::Step7)
{
    std::ostringstream out;
    WriteMap(out, rows, format, notation);
    return out.str();
}

// A row whose texts need every kind of protection that the formats offer.
const std::vector<MapRow> kAwkwardRows{
    {"Störungen", "a, \"b\"\tc", {Width::Bit, 262, 0}, std::nullopt, "x\ny"},
    {"Taktarten", "1. Taktart", {Width::Word, 79, 0}, 1051, "plain"},
};

TEST(WriteMap, CsvQuotesOnlyWhereNeededWithCrlf)
{
    EXPECT_EQ(Written(kAwkwardRows, MapFormat::Csv),
              "screen,item,address,type,setup_line,meaning\r\n"
              "Störungen,\"a, \"\"b\"\"\tc\",DB59.DBX262.0,BOOL,,\"x\ny\"\r\n"
              "Taktarten,1. Taktart,DB59.DBW79,WORD,1051,plain\r\n");
}

TEST(WriteMap, TsvKeepsEachRowOnOneLine)
{
    EXPECT_EQ(Written(kAwkwardRows, MapFormat::Tsv, Notation::Tia),
              "screen\titem\taddress\ttype\tsetup_line\tmeaning\n"
              "Störungen\ta, \"b\" c\t%DB59.DBX262.0\tBOOL\t\tx y\n"
              "Taktarten\t1. Taktart\t%DB59.DBW79\tWORD\t1051\tplain\n");
}

TEST(WriteMap, JsonSetupLineIsNumberOrNull)
{
    EXPECT_EQ(Written(kAwkwardRows, MapFormat::Json),
              "[\n"
              "  {\"screen\": \"Störungen\", \"item\": \"a, \\\"b\\\"\\tc\", \"address\": \"DB59.DBX262.0\", "
              "\"type\": \"BOOL\", \"setup_line\": null, \"meaning\": \"x\\ny\"},\n"
              "  {\"screen\": \"Taktarten\", \"item\": \"1. Taktart\", \"address\": \"DB59.DBW79\", "
              "\"type\": \"WORD\", \"setup_line\": 1051, \"meaning\": \"plain\"}\n"
              "]\n");
    EXPECT_EQ(Written({}, MapFormat::Json), "[]\n");
}

} // namespace
} // namespace tavrino::cli
