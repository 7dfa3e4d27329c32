// STL: a table of small sources and the rows each gives. A source without a
// block header starts, like a block, with both registers unknown.
#include "plc/stl_reader.h"

#include <gtest/gtest.h>

#include "reader_rows.h"

namespace tavrino::plc {
namespace {

struct Case {
    std::string_view what;
    std::string_view source;
    std::vector<std::string> rows;
};

void ExpectRows(const std::vector<Case>& cases, const ReaderOptions& options = {})
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rows(c.source, options), c.rows) << c.source;
    }
}

TEST(StlReader, MnemonicsInGermanAndEnglishReadWriteOrBoth)
{
    ExpectRows({
        {"bit reads",
         "U DB59.DBX 130.0\nUN DB59.DBX130.1\nO DB59.DBX 130.2\nON DB59.DBX 130.3\n"
         "X DB59.DBX 130.4\nXN DB59.DBX 130.5\nA DB59.DBX 130.6\nAN DB59.DBX 130.7",
         {"1 read DB59.DBX130.0", "2 read DB59.DBX130.1", "3 read DB59.DBX130.2", "4 read DB59.DBX130.3",
          "5 read DB59.DBX130.4", "6 read DB59.DBX130.5", "7 read DB59.DBX130.6", "8 read DB59.DBX130.7"}},
        {"writes; only = is an assignment",
         "= DB59.DBX 131.0\nS DB59.DBX 131.1\nR DB59.DBX 131.2\nT DB59.DBW 1010",
         {"1 write DB59.DBX131.0 =", "2 write DB59.DBX131.1", "3 write DB59.DBX131.2",
          "4 write DB59.DBW1010"}},
        {"edges read and write their memory bit",
         "FP DB59.DBX 58.0\nFN DB59.DBX 58.1",
         {"1 read-write DB59.DBX58.0", "2 read-write DB59.DBX58.1"}},
        {"loads of every width, address registers",
         "L DB59.DBB 79\nL DB59.DBW 79\nL DB59.DBD 1006\nLAR1 DB59.DBD 1006\nTAR2 DB59.DBD 1006",
         {"1 read DB59.DBB79", "2 read DB59.DBW79", "3 read DB59.DBD1006", "4 read DB59.DBD1006",
          "5 write DB59.DBD1006"}},
        {"nesting: the reads are inside, the parentheses are none",
         "U(\nO DB59.DBX 90.0\nO DB59.DBX 90.1\n)\nA(\n)\n= DB59.DBX 90.2",
         {"2 read DB59.DBX90.0", "3 read DB59.DBX90.1", "7 write DB59.DBX90.2 ="}},
    });
}

TEST(StlReader, FullyQualifiedOperandsInAnySpellingAndOnlyOfDb59)
{
    ExpectRows({
        {"blanks, case, TIA's % and ';', a label",
         "u db59.dbx130.0\n=   DB 59 . DBX 130 . 1 ;\nL %DB59.DBW79;\nM001: T DB059.DBW  79",
         {"1 read DB59.DBX130.0", "2 write DB59.DBX130.1 =", "3 read DB59.DBW79", "4 write DB59.DBW79"}},
        {"other blocks and areas are no rows",
         "U DB60.DBX 130.0\nL DB590.DBW 2\nU E 130.0\nL MW 79\nT #Temp",
         {}},
        {"pointers and ANY ranges are addresses, not accesses",
         "L P#DB59.DBX 0.0\nLAR1 P#DB59.DBX 130.0\nL P#DB59.DBX 0.0 BYTE 10",
         {}},
        {"a width that does not fit the mnemonic, a bit beyond 7, a block beyond 64 KiB",
         "U DB59.DBW 10\nL DB59.DBX 1.0\nU DB59.DBX 1.8\nL DB59.DBW 65535\nU DB60.DBW 10",
         {"1 unresolved", "2 unresolved", "3 unresolved", "4 unresolved"}},
    });
}

TEST(StlReader, ShortOperandsGoThroughTheRegisters)
{
    ExpectRows({
        {"unknown at the start; AUF, OPN and TIA's %DB59 set the DB register",
         "L DBW 79\nAUF DB 59\nL DBW 79\nOPN DB 60\nL DBW 79\nOPN %DB59\nL %DBW 79",
         {"1 unresolved", "3 read DB59.DBW79", "7 read DB59.DBW79"}},
        {"a fully qualified access opens its block",
         "U DB59.DBX 1.0\nL DBB 79\nU DB60.DBX 1.0\nL DBB 79",
         {"1 read DB59.DBX1.0", "2 read DB59.DBB79"}},
        {"the DI register and the swap",
         "L DIW 79\nAUF DI 59\nL DIW 79\nL DBW 79\nTDB\nL DBW 79\nL DIW 79\nCDB\nL DIB 79",
         {"1 unresolved", "3 read DB59.DBW79", "4 unresolved", "6 read DB59.DBW79", "7 unresolved",
          "9 read DB59.DBB79"}},
        {"CALL, UC and CC forget the DB register, not the DI register",
         "AUF DB 59\nAUF DI 59\nCALL FC 1\nL DBW 79\nL DIW 79\nAUF DB 59\nUC FC 2\nL DBW 79\nAUF DB 59\n"
         "CC FC 3\nL DBW 79",
         {"4 unresolved", "5 read DB59.DBW79", "8 unresolved", "11 unresolved"}},
        {"an indirect or symbolic open leaves its register unknown",
         "AUF DB 60\nAUF DB [#Nr]\nL DBW 2\nAUF DB 60\nOPN \"Other\"\nL DBW 2\nAUF DB 60\nAUF #Block\nL DBW "
         "2",
         {"3 unresolved", "6 unresolved", "9 unresolved"}},
        {"a block start forgets both registers",
         "FUNCTION FC 1 : VOID\nBEGIN\nAUF DB 59\nAUF DI 59\nEND_FUNCTION\nFUNCTION FC 2 : VOID\nBEGIN\n"
         "L DBW 79\nL DIW 79\nEND_FUNCTION",
         {"8 unresolved", "9 unresolved"}},
    });
}

TEST(StlReader, IndirectAccessesAreUnresolvedUnlessTheirRegisterHoldsAnotherBlock)
{
    ExpectRows({
        {"memory- and register-indirect through the DB or DI register",
         "L DBW [MD 10]\nU DBX [AR1,P#0.0]\nAUF DB 59\nL DBW [#Ptr]\nAUF DB 60\nL DBW [MD 10]\nL DIW "
         "[AR2,P#0.0]",
         {"1 unresolved", "2 unresolved", "4 unresolved", "7 unresolved"}},
        {"an area-crossing pointer reaches DB59 unless both registers hold other blocks",
         "L W [AR1,P#0.0]\nAUF DB 60\nT B [AR2,P#2.0]\nAUF DI 61\nU [AR1,P#0.0]\nL D [AR1,P#4.0]",
         {"1 unresolved", "3 unresolved"}},
        {"the pointer of a memory-indirect operand is read from the DB",
         "AUF DB 59\nL MW [DBD 10]\nSI T [DBW 4]\nAUF DB [DBW 6]\nL DBW 0",
         {"2 read DB59.DBD10", "3 read DB59.DBW4", "4 read DB59.DBW6", "5 unresolved"}},
    });
}

TEST(StlReader, RegistersAtAJumpLabelAreWhatEveryWayThereAgreesOn)
{
    ExpectRows({
        {"a forward jump from another DB makes the register unknown",
         "AUF DB 60\nSPB M001\nAUF DB 59\nM001: L DBW 14",
         {"4 unresolved"}},
        {"jumps that agree keep it",
         "AUF DB 59\nJC M1\nL DBW 2\nM1: L DBW 4",
         {"3 read DB59.DBW2", "4 read DB59.DBW4"}},
        {"after an unconditional jump only the jumps count",
         "AUF DB 60\nSPA M002\nAUF DB 59\nSPB M002\nAUF DB 59\nM002: L DBW 2\nBEA\nL DBW 4",
         {"6 unresolved", "8 unresolved"}},
        {"a jump list carries the state at SPL to each target",
         "AUF DB 59\nSPL LEND\nSPA L0\nSPA L1\nLEND: BEA\nL0: L DBW 0\nL1: L DBW 2",
         {"6 read DB59.DBW0", "7 read DB59.DBW2"}},
    });
}

TEST(StlReader, CallParametersMayBeReadAndWrittenAndAreReadWithTheRegistersBeforeTheCall)
{
    ExpectRows({
        {"a source's parameter list over several lines",
         "AUF DB 59\nCALL FC 2 (IN1 := DB59.DBX 130.2,\n   OUT1 := DBW 10,\n   PTR := P#DB59.DBX 0.0 BYTE "
         "4,\n"
         "   RET_VAL := DB59.DBW 1012);\nL DBW 12",
         {"2 read-write DB59.DBX130.2", "3 read-write DB59.DBW10", "4 read-write P#DB59.DBX0.0 BYTE 4",
          "5 write DB59.DBW1012", "6 unresolved"}},
        {"the block editor's form without parentheses",
         "CALL FC 2\n IN1:=DB59.DBX130.2\n RET_VAL:=MW10\nU DB59.DBX 1.0",
         {"2 read-write DB59.DBX130.2", "4 read DB59.DBX1.0"}},
        {"DB59 as instance or block parameter: the callee works in it",
         "CALL FB 3 , DB 59\nCALL FB 3, DB 60\nCALL FC 4 (DBNR := DB 59);",
         {"1 unresolved", "3 unresolved"}},
    });
}

TEST(StlReader, CommentsAndMalformedLines)
{
    ExpectRows({
        {"comments are no code", "// U DB59.DBX 1.0\nL DBW 79 // AUF DB 59\nL 'DB59'", {"2 unresolved"}},
        {"a line that is no STL is listed when it might reach DB59; a bad AUF always is",
         "NETWORK\nXYZ DB59.DBX 1.0\nDB59.DW10 := 1;\nfoo DBW 10\nAUF DB 60\nfoo DBW 10\nbar MW 10\n"
         "AUF DB59x\nL DBW 2",
         {"2 unresolved", "3 unresolved", "4 unresolved", "8 unresolved", "9 unresolved"}},
        {"nonsense", "\x01\xff U\n= \nL [\nL DBW [MD 10\nAUF\n\"\n", {"4 unresolved", "5 unresolved"}},
    });
}

TEST(StlReader, SymbolicAccessesThroughThePanelSymbol)
{
    ExpectRows(
        {
            {"AUF of the symbol opens DB59, its absolute operands are DB59's",
             "AUF \"Panel\"\nL DBW 79\nU \"panel\".DBX 130.0\nU \"Other\".DBX 1.0\nU \"Other\"",
             {"2 read DB59.DBW79", "3 read DB59.DBX130.0", "4 unresolved"}},
            {"members go to the resolver; a variable index or an unknown member stays unresolved",
             "= \"Panel\".Status.Fault[ 3 ]\nU \"Panel\".Status.Fault[#i]\nL \"Panel\".Nothing\n"
             "L DB59.\"Setup line\"",
             {"1 write DB59.DBX262.2 =", "2 unresolved", "3 unresolved", "4 read DB59.DBW79"}},
        },
        WithPanelSymbol());
    // Without a layout the members cannot be placed.
    ExpectRows({{"no resolver", "= \"Panel\".Status.Fault[3]", {"1 unresolved"}}},
               ReaderOptions{.db59Symbol = "Panel", .resolver = {}, .hint = {}});
}

} // namespace
} // namespace tavrino::plc
