#include "cli/coverage.h"

#include <gtest/gtest.h>

#include "core/panel_catalogue.h"
#include "run_command_line.h"
#include "temp_file.h"

namespace tavrino::cli {
namespace {

// A range covers every item inside it and is partial over an item it cuts;
// the report prints it as its ANY pointer.
TEST(Coverage, RangesCoverTheItemsInsideAndCutTheRest)
{
    const CommandResult result = RunWith(
        {"coverage", "-"}, "Tag,Address\nFaults,%DB59.DBX262.0:BOOL[256]\nCounters,\"DB59.1008,b,4\"\n"
                           "SetupLine,%DB59:79:INT\nPartsTotal,%DB59:1006:LREAL\n");
    EXPECT_EQ(result.status, kExitRejected);
    EXPECT_TRUE(result.out.ends_with(
        "partial,Werkstückzähler,Gesamtzähler Werkstücke,DB59.DBD1006,,3,P#DB59.DBX1008.0 BYTE 4\r\n"))
        << result.out.substr(result.out.size() - 300);
    EXPECT_EQ(result.out.find("uncovered,Störungen,"), std::string::npos);
    EXPECT_EQ(result.out.find("uncovered,Werkstückzähler,Gesamtzähler"), std::string::npos);
    EXPECT_NE(result.out.find("uncovered,Werkstückzähler,Tageszähler NIO,DB59.DBW1014,,,"),
              std::string::npos);
    EXPECT_EQ(result.err,
              "tavrino-cli: 1472 panel items, 260 covered, 1212 not covered; 1 tag covers only part "
              "of an item, 0 tags in DB59 address nothing the panel uses.\n");
}

TEST(Coverage, ProgramSourcesAndTagTablesTogetherWithTheirFiles)
{
    const TempFile table("coverage_test_tags.csv", "Address\nDB59.DBX262.2\n");
    const std::string source = "FUNCTION FC 1 : VOID\nBEGIN\n= DB59.DBX 262.0\nS DB59.DBX 262.1\n"
                               "R DB59.DBX 262.1\nL DB59.DBB 79\n= DB59.DBX 262.0\nL DBW [MD 10]\n"
                               "U DB59.DBX 88.5\nEND_FUNCTION\n";
    const CommandResult result = RunWith({"coverage", "-", table.Path()}, source);
    EXPECT_EQ(result.status, kExitRejected);
    EXPECT_TRUE(
        result.out.starts_with("finding,screen,item,address,setup_line,file,tag_line,tag_address\r\n"));
    EXPECT_NE(result.out.find("\r\nuncovered,Störungen,Störung 4,DB59.DBX262.3,,,,\r\n"), std::string::npos);
    EXPECT_EQ(result.out.find("Störung 3,"), std::string::npos);
    EXPECT_TRUE(
        result.out.ends_with("unused,,,,,-,9,DB59.DBX88.5\r\n"
                             "partial,Einrichtzeile,Einrichtzeile BCD-codiert,DB59.DBW79,,-,6,DB59.DBB79\r\n"
                             "written-twice,Störungen,Störung 1,DB59.DBX262.0,,-,3,DB59.DBX262.0\r\n"
                             "written-twice,Störungen,Störung 1,DB59.DBX262.0,,-,7,DB59.DBX262.0\r\n"
                             "unresolved,,,,,-,8,\r\n"))
        << result.out.substr(result.out.size() - 400);
    EXPECT_EQ(result.err,
              "tavrino-cli: 1472 panel items, 3 covered, 1469 not covered; 1 tag covers only part "
              "of an item, 1 tag in DB59 addresses nothing the panel uses.\n");

    const std::string json = RunWith({"coverage", "--format", "json", table.Path(), "-"}, source).out;
    EXPECT_NE(
        json.find("{\"finding\": \"uncovered\", \"screen\": \"Störungen\", \"item\": \"Störung 4\", "
                  "\"address\": \"DB59.DBX262.3\", \"setup_line\": null, \"file\": null, \"tag_line\": null, "
                  "\"tag_address\": null}"),
        std::string::npos);
    EXPECT_NE(json.find("{\"finding\": \"unresolved\", \"screen\": null, \"item\": null, \"address\": null, "
                        "\"setup_line\": null, \"file\": \"-\", \"tag_line\": 8, \"tag_address\": null}"),
              std::string::npos);
}

TEST(Coverage, ListsFindingsAsCsvWithASummaryOnStandardError)
{
    const CommandResult result =
        RunWith({"coverage", "-"}, "Name;Adresse\nSetup low;DB59,B79\nHBF;88.5\nIn;%I0.0\nBad;DB59.DBX1.9\n");
    EXPECT_EQ(result.status, kExitRejected);
    const std::string header = "finding,screen,item,address,setup_line,tag_line,tag_address\r\n";
    ASSERT_TRUE(result.out.starts_with(header + "uncovered,Einrichtbild 1,Gruppe 1 / Bewegung 1 / Endlage -,"
                                                "DB59.DBX130.0,101,,\r\n"))
        << result.out.substr(0, 300);
    EXPECT_TRUE(
        result.out.ends_with("uncovered,Einrichtzeile,Einrichtzeile BCD-codiert,DB59.DBW79,,,\r\n"
                             "unused,,,,,3,DB59.DBX88.5\r\n"
                             "partial,Einrichtzeile,Einrichtzeile BCD-codiert,DB59.DBW79,,2,DB59.DBB79\r\n"))
        << result.out.substr(result.out.size() - 300);
    EXPECT_EQ(result.err,
              "tavrino-cli: (standard input):5: DB59.DBX1.9: bit number must be 0 to 7\n"
              "tavrino-cli: 1472 panel items, 0 covered, 1472 not covered; 1 tag covers only part "
              "of an item, 1 tag in DB59 addresses nothing the panel uses.\n");
}

TEST(Coverage, AnUnreadableRowIsNoFullCoverage)
{
    std::string table = "Address\n";
    for (const PanelItem& row : Catalogue().Items()) {
        table += s7::AddressText(row.address) + "\n";
    }
    EXPECT_EQ(RunWith({"coverage", "-"}, table).status, kExitOk);
    const CommandResult withBadRow = RunWith({"coverage", "-"}, table + "DB59.DBX1.9\n");
    EXPECT_EQ(withBadRow.status, kExitRejected);
    EXPECT_NE(withBadRow.err.find("DB59.DBX1.9: bit number must be 0 to 7"), std::string::npos);
}

// The same file twice is read once: no row doubled, no written-twice of
// one assignment. A listing as the German editor copies it is a program
// source, and a FILE that is neither is named in the error.
TEST(Coverage, EachFileOnceListingsReadAndAnUnusableFileNamed)
{
    const TempFile source("coverage_test_once.awl",
                          "FUNCTION FC 1 : VOID\nBEGIN\n= DB59.DBX 262.0\nEND_FUNCTION\n");
    const CommandResult twice = RunWith({"coverage", source.Path(), source.Path()});
    EXPECT_EQ(twice.out.find("written-twice"), std::string::npos);
    EXPECT_EQ(twice.err, "tavrino-cli: 1472 panel items, 1 covered, 1471 not covered; 0 tags cover only part "
                         "of an item, 0 tags in DB59 address nothing the panel uses.\n");

    const TempFile listing("coverage_test_listing.awl",
                           "Netzwerk 1 : Titel\n\n      U     E      0.0\n      =     DB59.DBX 262.0\n");
    const CommandResult listed = RunWith({"coverage", listing.Path()});
    EXPECT_EQ(listed.status, kExitRejected) << listed.err;
    EXPECT_NE(listed.err.find(" 1 covered, "), std::string::npos) << listed.err;

    const TempFile notes("coverage_test_notes.awl", "Hallo Welt\nnur Text\n");
    const CommandResult unusable = RunWith({"coverage", notes.Path()});
    EXPECT_EQ(unusable.status, kExitUsage);
    EXPECT_EQ(unusable.err,
              "tavrino-cli: error: " + notes.Path() +
                  ": neither STL nor SCL, nor a usable tag table: no address column in the header "
                  "(looked for Address, Adresse, Logical Address, Logische Adresse); name it with "
                  "--column.\n");
}

TEST(Coverage, UsageErrorsExitWith2)
{
    for (const std::vector<std::string_view>& arguments :
         std::vector<std::vector<std::string_view>>{{"coverage"},
                                                    {"coverage", "-", "-"},
                                                    {"coverage", "-", "/nonexistent/tags.csv"},
                                                    {"coverage", "--db59", "-"},
                                                    {"coverage", "--format", "xml", "-"},
                                                    {"coverage", "--frobnicate", "-"},
                                                    {"coverage", "-"}}) {
        const CommandResult result = RunWith(arguments, "Name,Comment\n");
        EXPECT_EQ(result.status, kExitUsage) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
} // namespace tavrino::cli
