#include "cli/coverage.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/reports.h"
#include "cli/tag_rows.h"
#include "core/panel_catalogue.h"
#include "run_command_line.h"
#include "temp_file.h"

namespace tavrino::cli {
namespace {

// A range covers every item inside it and is partial over an item that
// nothing else covers in full; the report prints it as its ANY pointer.
TEST(Coverage, RangesCoverTheItemsInsideAndCutTheRest)
{
    const CommandResult result =
        RunWith({"coverage", "-"},
                "Tag,Address\nFaults,%DB59.DBX262.0:BOOL[256]\nCounters,\"DB59.1008,b,4\"\n"
                "SetupLine,%DB59:79:INT\nPartsTotal,%DB59:1006:LREAL\nDayNio,P#DB59.DBX1014.0 BOOL 4\n");
    EXPECT_EQ(result.status, kExitRejected);
    // The LREAL spans DB59.DBD1006, so the range over its upper half is no finding.
    EXPECT_TRUE(result.out.ends_with(
        "partial,Werkstückzähler,Tageszähler NIO,DB59.DBW1014,,6,P#DB59.DBX1014.0 BOOL 4\r\n"))
        << result.out.substr(result.out.size() - 300);
    EXPECT_EQ(result.out.find("uncovered,Störungen,"), std::string::npos);
    EXPECT_EQ(result.out.find(",Gesamtzähler Werkstücke,"), std::string::npos);
    EXPECT_NE(result.out.find("uncovered,Werkstückzähler,Tageszähler NIO,DB59.DBW1014,,,"),
              std::string::npos);
    EXPECT_EQ(result.err,
              "tavrino-cli: 1472 panel items, 260 covered, 1212 not covered; 1 tag covers only part "
              "of an item, 0 tags in DB59 address nothing the panel uses.\n");
}

// Tags together cover an item: two bytes the word over them. Only a tag
// that no meaning names is unused; the bit the panel sends for the
// collective acknowledgement and the PLC's status bits are used.
TEST(Coverage, BytesCoverTheWordTogetherAndNamedAreasAreUsed)
{
    const CommandResult result = RunWith({"coverage", "-"}, "Address\nDB59.DBB79\nDB59.DBB80\nDB59.DBX78.0\n"
                                                            "DB59.DBX88.5\nDB59.DBX2.0\nDB59.DBW1012\n");
    EXPECT_EQ(result.out.find("Einrichtzeile"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("DB59.DBX78.0"), std::string::npos);
    EXPECT_EQ(result.out.find("DB59.DBX88.5"), std::string::npos);
    EXPECT_TRUE(result.out.ends_with("uncovered,Werkstückzähler,Rücksetzen Schichtzähler,DB59.DBX58.2,,,\r\n"
                                     "unused,,,,,6,DB59.DBX2.0\r\n"))
        << result.out.substr(result.out.size() - 300);
    EXPECT_EQ(result.err,
              "tavrino-cli: 1472 panel items, 2 covered, 1470 not covered; 0 tags cover only part "
              "of an item, 1 tag in DB59 addresses nothing the panel uses.\n");
}

// What the readers say of an access reaches the report: a block copy's range
// covers the items inside it, assignments on the two sides of an if/else in
// one block are no double assignment while one in another block is, a bit
// the panel sends that the program sets is listed with its meaning, and an
// unresolved access with its reason.
TEST(Coverage, WhatTheReadersSayOfAnAccess)
{
    const auto access = [](std::size_t line, std::string_view block, plc::AccessKind kind) {
        plc::Access a;
        a.line = line;
        a.block = block;
        a.kind = kind;
        return a;
    };
    const auto bit = [&](std::size_t line, std::string_view block, int byte, int number) {
        plc::Access a = access(line, block, plc::AccessKind::Write);
        a.address = s7::DataAddress{s7::Width::Bit, byte, number};
        a.assignment = true;
        a.setsBit = true;
        return a;
    };
    FileTags read;
    AccessTags tags(read);
    plc::Access copy = access(3, "FC 1", plc::AccessKind::Write);
    copy.range = s7::DataRange{262, 0, s7::ElementType::Byte, 32};
    tags.Add(0, copy);
    for (const std::size_t line : {5, 7}) { // SPBN ELSE; = ...; SPA END; ELSE: = ...
        plc::Access side = bit(line, "FC 1", 130, 0);
        side.exclusive = true;
        tags.Add(0, side);
    }
    tags.Add(0, bit(9, "FC 2", 130, 1));
    plc::Access other = bit(4, "FC 2", 130, 1);
    other.exclusive = true;
    tags.Add(1, other); // exclusive, but in another file
    tags.Add(1, bit(6, "FC 2", 78, 0));
    plc::Access reset = bit(8, "FC 2", 78, 0);
    reset.assignment = false;
    reset.setsBit = false;
    tags.Add(1, reset);
    plc::Access indirect = access(10, "FC 2", plc::AccessKind::Unresolved);
    indirect.reason = "indirect access";
    tags.Add(1, indirect);

    const CoverageReport report =
        CheckCoverage(Catalogue().Items(), Catalogue().Ranges(), read.tags, read.unresolved);
    std::ostringstream out;
    const std::vector<std::string_view> files{"a.awl", "b.awl"};
    WriteCoverage(out, report, OutputFormat::Csv, files, true);
    const std::string text = out.str();
    EXPECT_TRUE(
        text.starts_with("finding,screen,item,address,setup_line,file,tag_line,tag_address,reason\r\n"));
    EXPECT_EQ(text.find("Störung"), std::string::npos);
    EXPECT_EQ(text.find(",DB59.DBX130.0,"), std::string::npos);
    const std::string written =
        "written-twice,Einrichtbild 1,Gruppe 1 / Bewegung 1 / Endlage +,DB59.DBX130.1,101,";
    EXPECT_TRUE(text.ends_with(written + "a.awl,9,DB59.DBX130.1,\r\n" + written +
                               "b.awl,4,DB59.DBX130.1,\r\n" +
                               "panel-input-written,,,,,b.awl,6,DB59.DBX78.0,Sammelquittierung (QXB->SPS)\r\n"
                               "unresolved,,,,,b.awl,10,,indirect access\r\n"))
        << text.substr(text.size() - 500);
    EXPECT_EQ(report.covered, 256u + 2u);
    EXPECT_EQ(CoverageSummary(report, true),
              "1472 panel items, 258 covered, 1214 not covered; 0 tags cover only part of an item, 0 tags "
              "in DB59 address nothing the panel uses, 1 bit written twice, 1 write to a panel input, "
              "1 unresolved");
}

TEST(Coverage, ProgramSourcesAndTagTablesTogetherWithTheirFiles)
{
    const TempFile table("coverage_test_tags.csv", "Address\nDB59.DBX262.2\n");
    const std::string source = "FUNCTION FC 1 : VOID\nBEGIN\n= DB59.DBX 262.0\nS DB59.DBX 262.1\n"
                               "R DB59.DBX 262.1\nL DB59.DBB 79\n= DB59.DBX 262.0\nL DBW [MD 10]\n"
                               "U DB59.DBX 88.5\nEND_FUNCTION\n";
    const CommandResult result = RunWith({"coverage", "-", table.Path()}, source);
    EXPECT_EQ(result.status, kExitRejected);
    EXPECT_TRUE(result.out.starts_with(
        "finding,screen,item,address,setup_line,file,tag_line,tag_address,reason\r\n"));
    EXPECT_NE(result.out.find("\r\nuncovered,Störungen,Störung 4,DB59.DBX262.3,,,,,\r\n"), std::string::npos);
    EXPECT_EQ(result.out.find("Störung 3,"), std::string::npos);
    // DB59.DBX88.5 is the PLC's fault lamp for the panel: no item, but used.
    EXPECT_TRUE(
        result.out.ends_with("partial,Einrichtzeile,Einrichtzeile BCD-codiert,DB59.DBW79,,-,6,DB59.DBB79,\r\n"
                             "written-twice,Störungen,Störung 1,DB59.DBX262.0,,-,3,DB59.DBX262.0,\r\n"
                             "written-twice,Störungen,Störung 1,DB59.DBX262.0,,-,7,DB59.DBX262.0,\r\n"
                             "unresolved,,,,,-,8,,indirect address\r\n"))
        << result.out.substr(result.out.size() - 400);
    EXPECT_EQ(result.err,
              "tavrino-cli: 1472 panel items, 3 covered, 1469 not covered; 1 tag covers only part "
              "of an item, 0 tags in DB59 address nothing the panel uses, 1 bit written twice, 0 writes to "
              "panel inputs, 1 unresolved.\n");

    const std::string json = RunWith({"coverage", "--format", "json", table.Path(), "-"}, source).out;
    EXPECT_NE(
        json.find("{\"finding\": \"uncovered\", \"screen\": \"Störungen\", \"item\": \"Störung 4\", "
                  "\"address\": \"DB59.DBX262.3\", \"setup_line\": null, \"file\": null, \"tag_line\": null, "
                  "\"tag_address\": null, \"reason\": null}"),
        std::string::npos);
    EXPECT_NE(json.find("{\"finding\": \"unresolved\", \"screen\": null, \"item\": null, \"address\": null, "
                        "\"setup_line\": null, \"file\": \"-\", \"tag_line\": 8, \"tag_address\": null, "
                        "\"reason\": \"indirect address\"}"),
              std::string::npos);
    EXPECT_TRUE(json.ends_with("\"summary\": {\"items\": 1472, \"covered\": 3, \"uncovered\": 1469, "
                               "\"partial_tags\": 1, \"unused_tags\": 0, \"bits_written_twice\": 1, "
                               "\"panel_input_writes\": 0, \"unresolved\": 1}}\n"))
        << json.substr(json.size() - 200);
}

TEST(Coverage, ListsFindingsAsCsvWithASummaryOnStandardError)
{
    const CommandResult result =
        RunWith({"coverage", "-"}, "Name;Adresse\nSetup low;DB59,B79\nFree;2.0\nIn;%I0.0\nBad;DB59.DBX1.9\n");
    EXPECT_EQ(result.status, kExitRejected);
    const std::string header = "finding,screen,item,address,setup_line,tag_line,tag_address\r\n";
    ASSERT_TRUE(result.out.starts_with(header + "uncovered,Einrichtbild 1,Gruppe 1 / Bewegung 1 / Endlage -,"
                                                "DB59.DBX130.0,101,,\r\n"))
        << result.out.substr(0, 300);
    EXPECT_TRUE(
        result.out.ends_with("uncovered,Einrichtzeile,Einrichtzeile BCD-codiert,DB59.DBW79,,,\r\n"
                             "unused,,,,,3,DB59.DBX2.0\r\n"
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
                         "of an item, 0 tags in DB59 address nothing the panel uses, 0 bits written twice, 0 "
                         "writes to panel inputs, 0 unresolved.\n");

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

// A FILE that cannot be opened is said first, before anything is read of
// the others, and nothing is written.
TEST(Coverage, AFileThatCannotBeOpenedIsTheFirstThingSaid)
{
    const TempFile tags("coverage_test_bad_row.csv", "Address\nDB59.DBX1.9\nDB59.DBX88.5\n");
    const CommandResult result = RunWith({"coverage", tags.Path(), "/nonexistent/missing.csv"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tavrino-cli: error: cannot open '/nonexistent/missing.csv': No such file or directory.\n");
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
