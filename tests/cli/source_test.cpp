#include "cli/source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "plc/declaration.h"
#include "run_command_line.h"

namespace tavrino::cli {
namespace {

TEST(RunSource, WritesTheDialectAndName)
{
    const std::string longest(128, 'x');
    const std::string longestForStep7(24, 'x');
    const std::string_view step7End = "  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n";
    const std::string_view tiaEnd = "   END_STRUCT;\n\n\nBEGIN\n\nEND_DATA_BLOCK\n";
    const std::vector<std::tuple<std::vector<std::string_view>, std::string, std::string_view>> cases{
        {{"source"},
         "DATA_BLOCK DB 59\nTITLE =QXB\n//DB59, the data block of the QXB operator panel: every panel item "
         "at the\n",
         step7End},
        {{"source", "--name", longestForStep7},
         "DATA_BLOCK DB 59\nTITLE =" + longestForStep7 + "\n//DB59,",
         step7End},
        {{"source", "--name=QXB_Station", "--dialect", "tia"},
         "DATA_BLOCK \"QXB_Station\"\n{ S7_Optimized_Access := 'FALSE' }\nVERSION : 0.1\nNON_RETAIN\n//DB59,",
         tiaEnd},
        {{"source", "--dialect=tia", "--name", longest}, "DATA_BLOCK \"" + longest + "\"\n", tiaEnd},
    };
    for (const auto& [arguments, start, end] : cases) {
        const CommandResult result = RunWith(arguments);
        EXPECT_EQ(result.status, 0) << arguments.back();
        EXPECT_EQ(result.err, "") << arguments.back();
        EXPECT_TRUE(result.out.starts_with(start)) << result.out.substr(0, 200);
        EXPECT_TRUE(result.out.ends_with(end)) << arguments.back();
    }
}

TEST(RunSource, TheTextsOfBothDialects)
{
    const std::string step7 = RunWith({"source"}).out;
    for (const std::string_view line : {
             "\n//calls unbekannt. Written by tavrino-cli source, V1.1.\n//In the symbol table: \"QXB\" is "
             "DB "
             "59.\nVERSION : 0.1\n",
             "\n   HBF_Stoerung : BOOL ;",
             "// DB59.DBX88.5 HBF-Statusanzeige: Stoerung\n",
             "\n    Gruppe : ARRAY  [1 .. 16 ] OF STRUCT ",
             "\n   Gesamtzaehler : DWORD ;",
             "// DB59.DBB79 Einrichtzeile BCD-codiert (DB59.DBW79), high byte (a WORD cannot start at an odd "
             "byte)\n",
         }) {
        EXPECT_NE(step7.find(line), std::string::npos) << line;
    }

    const std::string tia = RunWith({"source", "--dialect", "tia", "--name",
                                     "Pr\xc3\xbc"
                                     "fplatz 3"})
                                .out;
    EXPECT_TRUE(tia.starts_with("DATA_BLOCK \"Pr\xc3\xbc"
                                "fplatz 3\"\n{ S7_Optimized_Access := 'FALSE' }\n"
                                "VERSION : 0.1\nNON_RETAIN\n//"))
        << tia.substr(0, 80);
    for (const std::string_view line : {
             "//Give the block the number 59 (the panel reads and writes DB59).\n   STRUCT\n",
             "\n         Gruppe : Array[1..16] of Struct ",
             "\n      Gesamtzaehler : DWord;",
         }) {
        EXPECT_NE(tia.find(line), std::string::npos) << line;
    }
    // STEP 7 reads Windows-1252: a name with an umlaut is written so there,
    // and stays UTF-8 for TIA Portal.
    const std::string umlaut = RunWith({"source", "--name", "Bedienfeld_St\xc3\xb6r"}).out;
    EXPECT_TRUE(umlaut.starts_with("DATA_BLOCK DB 59\nTITLE =Bedienfeld_St\xf6r\n")) << umlaut.substr(0, 60);
    EXPECT_NE(umlaut.find("//In the symbol table: \"Bedienfeld_St\xf6r\" is DB 59."), std::string::npos);
    const plc::ReadResult back = plc::ReadDeclarations(tia);
    ASSERT_EQ(back.source.blocks.size(), 1u);
    EXPECT_EQ(back.source.blocks[0].name.symbol, "Pr\xc3\xbc"
                                                 "fplatz 3");

    // Only the name given may bring other than ASCII; the rest is ASCII.
    for (const std::string& text : {step7, RunWith({"source", "--dialect", "tia"}).out}) {
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return c == '\n' ||
                   (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
        }));
    }
}

TEST(RunSource, UsageErrorsWriteNothing)
{
    const std::string tooLong(129, 'x');
    const std::string tooLongForStep7(25, 'x');
    const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> cases{
        {{"source", "--dialect", "scl"}, "unknown dialect 'scl'; expected step7 or tia"},
        {{"source", "--dialect"}, "option --dialect needs a value"},
        {{"source", "--name", ""}, "the block name is empty"},
        {{"source", "--name", "Q\"XB"}, "must not contain a double quote"},
        {{"source", "--name", "Q\nXB"}, "must not contain a line break"},
        {{"source", "--name", "Q\tXB"}, "must not contain a control character"},
        {{"source", "--name", "Q\xffXB"}, "not valid UTF-8"},
        {{"source", "--dialect", "tia", "--name", tooLong}, "129 characters; TIA Portal takes at most 128"},
        {{"source", "--name", tooLongForStep7}, "25 characters; a STEP 7 symbol has at most 24"},
        {{"source", "--name", "Panel_\xce\xa9"},
         "a character that a STEP 7 source (Windows-1252) cannot hold"},
        {{"source", "db59.awl"}, "source takes no operand, got 'db59.awl'"},
        {{"source", "--format", "csv"}, "unknown option '--format' for source"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult result = RunWith(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back();
        EXPECT_EQ(result.out, "") << arguments.back();
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

TEST(RunSource, OutputThatCannotBeWrittenExits1)
{
    std::istringstream in;
    std::ostream closed(nullptr);
    std::ostringstream err;
    EXPECT_EQ(RunSource({}, in, closed, err), 1);
    EXPECT_EQ(err.str(), "tavrino-cli: error: could not write the output.\n");
}

} // namespace
} // namespace tavrino::cli
