#include <gtest/gtest.h>

#include "run_command_line.h"

namespace tavrino::cli {
namespace {

struct AnnotateCase {
    const char* name;
    std::vector<std::string_view> options;
    std::string input;
    std::string output;
};

void PrintTo(const AnnotateCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnnotateTest : public testing::TestWithParam<AnnotateCase> {};

// Every byte of the table comes back as it was, with two cells added to
// each row: the canonical address and the meaning, in the table's encoding.
TEST_P(AnnotateTest, AppendsTwoCellsAndKeepsEveryOtherByte)
{
    const AnnotateCase& c = GetParam();
    std::vector<std::string_view> arguments{"annotate"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    const CommandResult result = RunWith(arguments, c.input);
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AnnotateTest,
    testing::Values(
        AnnotateCase{"CommaUtf8",
                     {},
                     "Name,Address,Comment\nFault1,DB59.DBX262.0,x\nSetup,\"DB59,INT79\",\n",
                     "Name,Address,Comment,DB59 address,DB59 meaning\n"
                     "Fault1,DB59.DBX262.0,x,DB59.DBX262.0,Störungen (Nr 1..256)\n"
                     "Setup,\"DB59,INT79\",,DB59.DBW79,Einrichtzeile BCD-codiert (DB59.DBW79)\n"},
        // What a German spreadsheet saves: ';', Windows-1252, CR LF.
        AnnotateCase{"SemicolonWindows1252",
                     {},
                     "Name;Adresse;Kommentar\r\nZ\xE4hler gesamt;DB59,DI1006;\xFC"
                     "ber alles\r\n",
                     "Name;Adresse;Kommentar;DB59 address;DB59 meaning\r\n"
                     "Z\xE4hler gesamt;DB59,DI1006;\xFC"
                     "ber alles;DB59.DBD1006;Gesamtz\xE4hler Werkst\xFC"
                     "cke (DB59.DBD1006)\r\n"},
        // A range gets its ANY pointer, a single element its address.
        AnnotateCase{
            "Ranges",
            {},
            "Name,Address\nFaults,%DB59.DBX262.0:BOOL[256]\nNok,\"DB59.1010,i,3\"\nLine,%DB59:79:INT[1]\n",
            "Name,Address,DB59 address,DB59 meaning\n"
            "Faults,%DB59.DBX262.0:BOOL[256],P#DB59.DBX262.0 BOOL 256,Störungen (Nr 1..256)\n"
            "Nok,\"DB59.1010,i,3\",P#DB59.DBX1010.0 INT 3,Gesamtzähler NIO (DB59.DBW1010); Tageszähler "
            "gesamt (DB59.DBW1012); Tageszähler NIO (DB59.DBW1014)\n"
            "Line,%DB59:79:INT[1],DB59.DBW79,Einrichtzeile BCD-codiert (DB59.DBW79)\n"},
        AnnotateCase{"TabLogicalAddress",
                     {},
                     "Symbol\tLogical Address\nSetupLine\t%DB59.DBW79:INT\n",
                     "Symbol\tLogical Address\tDB59 address\tDB59 meaning\n"
                     "SetupLine\t%DB59.DBW79:INT\tDB59.DBW79\tEinrichtzeile BCD-codiert (DB59.DBW79)\n"},
        // The new cells follow the closing quote, not the line break inside.
        AnnotateCase{"QuotedSeparatorAndLineBreak",
                     {},
                     "Name,Address,Comment\n\"a,b\",\"DB59.DBX88.5\",\"one\r\ntwo\"\n",
                     "Name,Address,Comment,DB59 address,DB59 meaning\n"
                     "\"a,b\",\"DB59.DBX88.5\",\"one\r\ntwo\",DB59.DBX88.5,HBF-Statusanzeige: Störung\n"},
        AnnotateCase{
            "NoFinalLineBreak",
            {},
            "Address\n58.1",
            "Address,DB59 address,DB59 meaning\n58.1,DB59.DBX58.1,Rücksetzen Tageszähler (QXB->KST)"},
        // Other blocks and areas, an empty cell and a blank line: no DB59
        // address, no complaint.
        AnnotateCase{
            "OtherBlocksAndAreas",
            {},
            "Name,Address\nIn,%I0.0\nMarker,MW10\nOther,DB60.DBX1.0\nEmpty,\n\nLast,-5.0\n",
            "Name,Address,DB59 address,DB59 meaning\nIn,%I0.0,,\nMarker,MW10,,\nOther,DB60.DBX1.0,,\n"
            "Empty,,,\n\nLast,-5.0,,unbekannt\n"},
        // A meaning that holds the separator is quoted.
        AnnotateCase{"MeaningWithTheSeparator",
                     {},
                     "Address;Name\nDB59.DBB58;reset\n",
                     "Address;Name;DB59 address;DB59 meaning\nDB59.DBB58;reset;DB59.DBB58;\"Rücksetzen "
                     "Gesamtzähler (QXB->KST); Rücksetzen Tageszähler (QXB->KST); Rücksetzen Schichtzähler "
                     "(QXB->KST)\"\n"},
        AnnotateCase{"ByteOrderMarkKept",
                     {},
                     "\xEF\xBB\xBF"
                     "Adresse\r\n88.5\r\n",
                     "\xEF\xBB\xBF"
                     "Adresse,DB59 address,DB59 meaning\r\n88.5,DB59.DBX88.5,HBF-Statusanzeige: Störung\r\n"},
        AnnotateCase{
            "GivenColumnDelimiterAndEncoding",
            {"--column", "2", "--delimiter", ";", "--encoding=windows-1252"},
            "a,b;where\nx,y;88.5\n",
            "a,b;where;DB59 address;DB59 meaning\nx,y;88.5;DB59.DBX88.5;HBF-Statusanzeige: St\xF6rung\n"}));

TEST(Annotate, ReportsARowItCannotReadWithItsLineAndKeepsIt)
{
    const CommandResult result =
        RunWith({"annotate", "-"}, "Name,Address\n\"two\nlines\",88.5\nBad,DB59.DBX88.8\nSymbol,Motor_An\n");
    EXPECT_EQ(result.status, kExitRejected);
    EXPECT_EQ(result.out, "Name,Address,DB59 address,DB59 meaning\n"
                          "\"two\nlines\",88.5,DB59.DBX88.5,HBF-Statusanzeige: Störung\n"
                          "Bad,DB59.DBX88.8,,\nSymbol,Motor_An,,\n");
    EXPECT_EQ(result.err, "tavrino-cli: (standard input):4: DB59.DBX88.8: bit number must be 0 to 7\n"
                          "tavrino-cli: (standard input):5: Motor_An: Fehleingabe! (xxx.x)\n"
                          "tavrino-cli: 2 rows were not understood and kept without a DB59 address.\n");
}

TEST(Annotate, AnUnclosedQuoteIsReportedAndLeftAsItWas)
{
    const CommandResult result = RunWith({"annotate", "-"}, "Address,Name\n88.5,\"open\n89,x\n");
    EXPECT_EQ(result.status, kExitRejected);
    EXPECT_EQ(result.out, "Address,Name,DB59 address,DB59 meaning\n88.5,\"open\n89,x\n");
    EXPECT_NE(result.err.find(":2: a quoted cell is not closed"), std::string::npos) << result.err;
}

TEST(Annotate, TablesItCannotUseExitWithStatus2)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::string input;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {{"annotate", "-"}, "Name,Comment\nx,y\n", "no address column in the header"},
             {{"annotate", "-"}, "", "is empty"},
             // Every row would vanish into the open header cell.
             {{"annotate", "-"},
              "Address,\"Comment\n88.5,x\n",
              "quoted cell of the header row is not closed"},
             {{"annotate", "--column", "Symbol", "-"}, "Name,Address\n", "no column named 'Symbol'"},
             {{"annotate", "/nonexistent/tags.csv"}, "", "cannot open '/nonexistent/tags.csv'"},
             {{"annotate"}, "", "annotate needs a FILE"},
             {{"annotate", "--delimiter", "|", "-"}, "", "unknown delimiter '|'"},
             {{"annotate", "--encoding", "latin9", "-"}, "", "unknown encoding 'latin9'"},
         }) {
        const CommandResult result = RunWith(c.arguments, c.input);
        EXPECT_EQ(result.status, kExitUsage) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace tavrino::cli
