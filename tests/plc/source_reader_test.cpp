// The source as a whole: blocks and their names, what is passed over, the
// language each block shows, and the streaming of lines.
#include "plc/source_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "plc/line_reader.h"
#include "plc/program_declarations.h"
#include "reader_rows.h"

namespace tavrino::plc {
namespace {

TEST(SourceReader, BlocksAreNamedAsTheSourceNamesThem)
{
    const std::string_view source = "U DB59.DBX 1.0\n"
                                    "FUNCTION FC 12 : VOID\nBEGIN\nU DB59.DBX 1.1\nEND_FUNCTION\n"
                                    "FUNCTION_BLOCK FB 3\nBEGIN\nU DB59.DBX 1.2\nEND_FUNCTION_BLOCK\n"
                                    "function FC7 : void // a comment\nbegin\nU DB59.DBX 1.3\nend_function\n"
                                    "ORGANIZATION_BLOCK \"Main:Cycle\"\n{ S7_Optimized_Access := 'FALSE' }\n"
                                    "BEGIN\nU DB59.DBX 1.4\nEND_ORGANIZATION_BLOCK\nU DB59.DBX 1.5";
    EXPECT_EQ(Rows(source, {}, true),
              (std::vector<std::string>{"1 [] read DB59.DBX1.0", "4 [FC 12] read DB59.DBX1.1",
                                        "8 [FB 3] read DB59.DBX1.2", "12 [FC7] read DB59.DBX1.3",
                                        "17 [\"Main:Cycle\"] read DB59.DBX1.4", "19 [] read DB59.DBX1.5"}));
}

TEST(SourceReader, DeclarationsAttributesAndDataBlocksHoldNoAccesses)
{
    const std::string_view source =
        "DATA_BLOCK DB 59\nSTRUCT\n Fault : ARRAY[0..7] OF BOOL;\nEND_STRUCT;\nBEGIN\n"
        " Fault[0] := TRUE;\nEND_DATA_BLOCK\n"
        "TYPE UDT 1\nSTRUCT\n x : INT := 5;\nEND_STRUCT;\nEND_TYPE\n"
        "FUNCTION_BLOCK FB 1\nTITLE = Set DB59.DBX1.0\nAUTHOR : Panel\nVERSION : 0.1\n"
        "KNOW_HOW_PROTECT\nVAR_INPUT\n  x : WORD := DB59.DW10; // DB59.DW12\nEND_VAR\n"
        "VAR_TEMP t : INT; END_VAR\nVAR CONSTANT\n c : INT := 5;\nEND_VAR\n"
        "BEGIN\nNETWORK\nTITLE = DB59.DBX1.0\n= DB59.DBX 1.0\nEND_FUNCTION_BLOCK";
    EXPECT_EQ(Rows(source), (std::vector<std::string>{"28 write DB59.DBX1.0 ="}));
    // Names that merely start like a keyword open nothing.
    EXPECT_EQ(Rows("x := 1;\nVariable := DB59.DW10;\nLabels := DB59.DW12;\nTyped := DB59.DW14;"),
              (std::vector<std::string>{"2 read DB59.DBW10", "3 read DB59.DBW12", "4 read DB59.DBW14"}));
}

TEST(SourceReader, EachBlockIsReadInTheLanguageItsLinesShow)
{
    // STL in a file named .scl, then an SCL block, then STL again; the
    // first statement of a block decides.
    const std::string_view source =
        "FUNCTION FC 1 : VOID\nBEGIN\nU DB59.DBX 1.0\nS DB59.DBX 1.1\nEND_FUNCTION\n"
        "FUNCTION FC 2 : VOID\nBEGIN\nDB59.DX1.2 := TRUE;\nS := DB59.DX1.3;\n"
        "END_FUNCTION\nFUNCTION FC 3 : VOID\nBEGIN\nNETWORK\nL DB59.DBW 79\nEND_FUNCTION";
    ReaderOptions options;
    options.hint = Language::Scl;
    EXPECT_EQ(Rows(source, options), (std::vector<std::string>{"3 read DB59.DBX1.0", "4 write DB59.DBX1.1",
                                                               "8 write DB59.DBX1.2 =", "9 read DB59.DBX1.3",
                                                               "14 read DB59.DBW79"}));
    // Lines before the one that shows the language are read in it, in
    // their order.
    EXPECT_EQ(Rows("FUNCTION FC 4 : VOID\nBEGIN\nDB59.DW10\nNETWORK\nL DB59.DBW 12\nEND_FUNCTION"),
              (std::vector<std::string>{"3 unresolved", "5 read DB59.DBW12"}));
    // A line that shows neither goes the way of the file's extension.
    options.hint = Language::Scl;
    // The lone ";" fits both languages, so neither line settles the question and the hint has to.
    // Read as SCL, DB59.DW10 is a word that is read.
    EXPECT_EQ(Rows("DB59.DW10\n;", options), (std::vector<std::string>{"1 read DB59.DBW10"}));
    options.hint.reset();
    // Without a hint the same text is read as STL, where a bare address is no statement. It names
    // DB59, so it is listed as unresolved instead of being dropped.
    EXPECT_EQ(Rows("DB59.DW10\n;", options), (std::vector<std::string>{"1 unresolved"}));
}

TEST(SourceReader, AnOpenSclOperandEndsWithItsBlock)
{
    EXPECT_EQ(Rows("FUNCTION FC 1 : VOID\nBEGIN\nx := 1;\nx := DB59.DW10\nEND_FUNCTION\n"
                   "FUNCTION FC 2 : VOID\nBEGIN\nx := 1;\n:= 5;",
                   {}, true),
              (std::vector<std::string>{"4 [FC 1] read DB59.DBW10"}));
}

TEST(SourceReader, ByteOrderMarkAndLineEnds)
{
    EXPECT_EQ(Rows("\xEF\xBB\xBFU DB59.DBX 1.0\r\n\r\n= DB59.DBX 1.1\r"),
              (std::vector<std::string>{"1 read DB59.DBX1.0", "3 write DB59.DBX1.1 ="}));
}

TEST(SourceReader, ContentTellsAProgramSourceFromATagTable)
{
    // The verdict rests on the text alone, since no file name is passed. An empty head counts as
    // no program source.
    struct Case {
        std::string_view head;
        bool source;
    };
    for (const Case& c : std::vector<Case>{
             {"FUNCTION FC 12 : VOID\n", true},
             {"\xEF\xBB\xBF// Panel\n\nDATA_BLOCK \"Panel\"\n", true},
             {"      U     DB59.DBX  130.0\n", true},
             {"NETWORK\n", true},
             {"x := DB59.DW10;\n", true},
             {"(* a header *)\n", true},
             {"// only a comment", true},
             // Free text first, then a block, a network or statements.
             {"Projekt: Linie 3\nFUNCTION FC 1 : VOID\n", true},
             {"SIMATIC  Linie3\\CPU 315  18.12.2026\nSeite 1\n\nNetzwerk 1 : Titel\n", true},
             {"FC1 - <offline>\nName: Familie:\nBaustein: FC1 Bedienfeld\n", true},
             {"Netzwerk 1 : Titel\n", true},
             {"Projekt: Linie 3\nL DB59.DBW 10\nT MW 10\n", true},
             {"Name,Address,Data type,Comment\nG1,DB59.DBX130.0,Bool,\n", false},
             // A table's rows that start like a block, a network or a
             // statement keep it a table.
             {"Name\tAddress\nL\tDB59.DBW10\nFault\tDB59.DBX262.0\n", false},
             {"Name\tAddress\nType\tDB59.DBW10\nNetwork\tDB59.DBX262.0\nFunction\tM 10.0\n", false},
             {"Name;Adresse\r\nX;DB59,B79\r\n", false},
             {"L;Address\n", false},
             {"Name (unit),Address\n", false},
             {"", false},
         }) {
        // The head is streamed into the message because the cases have no names of their own.
        EXPECT_EQ(LooksLikeProgramSource(c.head), c.source) << c.head;
    }
    // The extension is compared without regard to case and is taken from the last part of the
    // path. The ".scl" of the directory must not decide, neither against ".AWL" here nor for the
    // file without an extension below.
    EXPECT_EQ(LanguageOfFileName("dir.scl/panel.AWL"), Language::Stl);
    EXPECT_EQ(LanguageOfFileName("panel.stl"), Language::Stl);
    EXPECT_EQ(LanguageOfFileName("Panel.Scl"), Language::Scl);
    EXPECT_EQ(LanguageOfFileName("panel.db"), std::nullopt);
    EXPECT_EQ(LanguageOfFileName("dir.scl/panel"), std::nullopt);
}

// What the editor copies or prints: networks without a block header, the
// block named by its "Baustein:" line; free text before the first block or
// network is skipped and its first line told, and a line that reads as
// nothing does not stop the reading.
TEST(SourceReader, ListingsAndFreeTextBeforeTheFirstBlock)
{
    // freeText is the number of the first line of skipped text, counted from 1. In the second case
    // the source opens with an empty line, which is no text, so the value is 2. It is empty when
    // nothing was skipped.
    struct Case {
        std::string_view source;
        std::vector<std::string> rows;
        std::optional<std::size_t> freeText;
    };
    for (const Case& c : std::vector<Case>{
             {"Projekt: Linie 3 (DB59)\nFUNCTION FC 1 : VOID\nBEGIN\nNETWORK\nAUF DB 59\nL DBW "
              "10\nEND_FUNCTION",
              {"6 [FC 1] read DB59.DBW10"},
              1},
             {"\nSIMATIC  Linie3\\DB59  18.12.2026\nSeite 1\n\nNetzwerk 1 : Titel\nU DB59.DBX 1.0\n"
              "Kaputt DB59 ?\n= DB59.DBX 1.1",
              {"6 [] read DB59.DBX1.0", "7 [] unresolved", "8 [] write DB59.DBX1.1 ="},
              2},
             {"FC1 - <offline>\nBaustein: FC1 Bedienfeld\n\nNetzwerk: 1 Titel\nKommentar\n      U     "
              "DB59.DBX 1.0\n"
              "Baustein: FC 2\nNetwork 1 : Title\nA DB59.DBX 1.1\nBlock: \"Panel\"\nL DB59.DBW 10",
              {"6 [FC1] read DB59.DBX1.0", "9 [FC 2] read DB59.DBX1.1", "11 [\"Panel\"] read DB59.DBW10"},
              1},
             // Without a block, the lines are a fragment, read as before.
             {"Projekt: Linie 3\nL DB59.DBW 10", {"2 [] read DB59.DBW10"}, std::nullopt},
         }) {
        std::vector<std::string> rows;
        // The reader is built here instead of going through Rows(), because FreeText() has to be
        // asked of the same object after the reading.
        SourceReader reader({}, [&](const Access& access) { rows.push_back(RowText(access, true)); });
        std::string_view source = c.source;
        // Cuts the source at each "\n". The last piece may lack one: find() then gives npos,
        // substr(0, npos) takes all that is left, and the view is emptied to end the loop.
        while (!source.empty()) {
            const std::size_t end = source.find('\n');
            reader.Line(source.substr(0, end));
            source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        }
        // Tells the reader that no line follows. Rows and free text are compared after it, when
        // the reading is complete.
        reader.EndOfSource();
        EXPECT_EQ(rows, c.rows) << c.source;
        EXPECT_EQ(reader.FreeText(), c.freeText) << c.source;
    }
}

TEST(LineReader, LinesAreTheSameWhateverTheBlockSize)
{
    const std::string text = "first\r\n\nthird line that is longer than a block\nlast without end";
    // A block of 1 puts a cut between every two characters, 2 and 7 cut within lines, and 4096
    // holds the whole text at once. The results must not depend on it.
    for (const std::size_t block : {1, 2, 7, 64, 4096}) {
        std::istringstream in(text);
        LineReader reader(in, block);
        // Head() gives raw text, with "\r" and "\n" kept, and takes nothing away: the first Next()
        // below still returns "first". With blocks shorter than nine characters it has to join
        // several of them.
        EXPECT_EQ(reader.Head(9), "first\r\n\nt");
        std::vector<std::string> lines;
        std::string_view line;
        while (reader.Next(line)) {
            lines.emplace_back(line);
            // Next() and Rest() share one position. After two lines, "first" and the empty one,
            // Rest() must begin exactly at the third, whatever part of it already lies in the
            // buffer.
            if (lines.size() == 2) {
                // What is left, read whole, as a tag table is.
                EXPECT_EQ(reader.Rest(), "third line that is longer than a block\nlast without end");
                break;
            }
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"first", ""})) << block;
        EXPECT_FALSE(reader.Failed());
    }
    // A "\n" at the very end closes the last line and does not open an empty fifth one, so the
    // count is the same as without it.
    std::istringstream in(text + "\n");
    LineReader reader(in, 3);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) {
        lines.emplace_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third line that is longer than a block",
                                               "last without end"}));
}

TEST(LineReader, SkipsToTheLinesThatStartWithAWordWhateverTheBlockSize)
{
    // Blanks, a long line and the words cut by the blocks; the words inside
    // a line, after another word and at the very end.
    const std::string text = "  \t  FUNCTION FC 1\n      U DB59.DBX 0.0; // FUNCTION\n" +
                             std::string(50, ' ') +
                             "x\n\r\nEND_FUNCTION\n   data_block DB 2\n  L 1; Data_Block\n  \tFunction";
    // The words are matched without regard to case and behind leading blanks or tabs. END_FUNCTION
    // contains a word but does not start with it, and the Data_Block after "L 1;" is not at the
    // start of its line, so both lines are skipped.
    const std::array<LineReader::Word, 2> words = {LineReader::Word("FUNCTION", 0),
                                                   LineReader::Word("DATA_BLOCK", 4)};
    for (const std::size_t block : {1, 2, 7, 64, 4096}) {
        std::istringstream in(text);
        LineReader reader(in, block);
        std::string tapped;
        // The tap is set before the first read, so that it sees the text from its first character.
        reader.Tap([&tapped](std::string_view piece) { tapped += piece; });
        std::vector<std::string> lines;
        std::string_view line;
        // The skip stops in front of the line, so Next() returns it whole with its leading blanks.
        // Next() is not called once the skip finds nothing more, which keeps a stray line out of
        // the result.
        while (reader.SkipToLineStartingWith(words) && reader.Next(line)) {
            lines.emplace_back(line);
        }
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"  \t  FUNCTION FC 1", "   data_block DB 2", "  \tFunction"}))
            << block;
        // The pieces must add up to the whole text, skipped lines included, with nothing lost or
        // passed twice.
        EXPECT_EQ(tapped, text) << block;
    }
}

TEST(DeclarationWords, FindsAWordThatThePiecesCut)
{
    struct Case {
        std::string text;
        bool found;
    };
    // The parts "_Block" and "END_TYP" are not enough on their own. A full word counts even
    // without a gap before it, as the one behind forty x shows.
    const std::vector<Case> cases = {
        {"FUNCTION FC 1 : VOID\nBEGIN\nEND_FUNCTION\n", false},
        {"      U \"Motor_Block\".x;\nEND_TYP\n", false},
        {"FUNCTION_BLOCK FB 1\n", true},
        {"x\ndata_block DB 2\n", true},
        {"  END_TYPE", true},
        {std::string(40, 'x') + "Function_Block", true},
    };
    for (const Case& c : cases) {
        // In the last case the word starts at offset 40. Pieces of 16 cut it into "Function" and
        // "_Block", pieces of 17 into "Function_Bl" and "ock", so Scan() has to carry a begun word
        // over to its next call.
        for (const std::size_t piece : {1, 3, 5, 16, 17, 4096}) {
            DeclarationWords words;
            for (std::size_t at = 0; at < c.text.size(); at += piece) {
                words.Scan(std::string_view(c.text).substr(at, piece));
            }
            EXPECT_EQ(words.Found(), c.found) << c.text << " in pieces of " << piece;
        }
    }
}

} // namespace
} // namespace tavrino::plc
