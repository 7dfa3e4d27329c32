// STL: a table of small sources and the rows each gives. A source without a
// block header starts, like a block, with both registers unknown.
#include "plc/stl_reader.h"

#include <gtest/gtest.h>

#include "reader_rows.h"

namespace tavrino::plc {
namespace {

// what names the case in a failure message. Each row starts with its line in source, counted from
// 1.
struct Case {
    std::string_view what;
    std::string_view source;
    std::vector<std::string> rows;
};

// By default no symbol and no resolver are set, so the cases rest on absolute addresses.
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
    // A word at byte 65535 would need byte 65536 as well, which lies beyond the block, so it is
    // unresolved. The last line of that source has a wrong width too but gives no row, because it
    // names DB60 and cannot concern DB59.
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

// An operand is looked through eight characters at a time: the bracket or
// the comment that decides how it is read counts wherever it stands, in the
// first eight, across two or in the last.
TEST(StlReader, WhatDecidesAnOperandCountsWhereverItStands)
{
    // The blanks push the bracket or the comment one place further each time. From 0 to 17 they
    // cover more than two groups of eight, so each position within a group is met.
    for (std::size_t blanks = 0; blanks <= 17; ++blanks) {
        const std::string pad(blanks, ' ');
        SCOPED_TRACE(blanks);
        // AR1 holds 10.0 and the operand adds 4.0, which gives DBW14. If the bracket were
        // overlooked, this row could not come out.
        EXPECT_EQ(Rows("LAR1 P#DBX 10.0\nAUF DB 59\nL W" + pad + "[AR1,P#4.0]"),
                  std::vector<std::string>{"3 read DB59.DBW14"});
        EXPECT_EQ(Rows("L MW 10" + pad + "// T DB59.DBW 2"), std::vector<std::string>{});
    }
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

// The rows with what the flow of a block adds: whether an assignment is
// exclusive ("excl"), whether a write sets its bit ("sets"), and why a row
// is unresolved.
std::vector<std::string> FlowRows(std::string_view source)
{
    std::vector<std::string> rows;
    // The callback adds to the local rows by reference. This is sound because the reader is used
    // up within this function, before rows is returned.
    SourceReader reader({}, [&](const Access& access) {
        std::string row = RowText(access);
        if (access.exclusive) {
            row += " excl";
        }
        if (access.setsBit) {
            row += " sets";
        }
        // Resolved rows carry no reason, so the parentheses appear just with unresolved ones.
        if (!access.reason.empty()) {
            row += " (";
            row += access.reason;
            row += ')';
        }
        rows.push_back(row);
    });
    ReadLines(reader, source);
    return rows;
}

void ExpectFlowRows(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FlowRows(c.source), c.rows) << c.source;
    }
}

TEST(StlReader, RegistersFollowJumpsBackAndJumpLists)
{
    ExpectFlowRows({
        {"LOOP back to a label reached before from another DB",
         "AUF DB 60\nM1: L DBW 2\nAUF DB 59\nL DBW 4\nLOOP M1\nL DBW 6",
         {"2 unresolved (DB register differs between jumps to a label)", "4 read DB59.DBW4",
          "6 read DB59.DBW6"}},
        {"a conditional jump back from another DB to code after AUF DB 59",
         "AUF DB 59\nM1: L DBW 2\nAUF DB 60\nSPB M1\nL DBW 4",
         {"2 unresolved (DB register differs between jumps to a label)"}},
        {"a jump back where every way agrees on DB59",
         "AUF DB 60\nAUF DB 59\nM1: L DBW 2\nU DB59.DBX 0.0\nSPB M1\nL DBW 4",
         {"3 read DB59.DBW2", "4 read DB59.DBX0.0", "6 read DB59.DBW4"}},
        {"a label reached back from the block's start keeps that reason",
         "M1: L DBW 2\nAUF DB 59\nSPB M1",
         {"1 unresolved (DB register unknown at block start)"}},
        {"a jump list's jumps back and forward carry the state at the list",
         "AUF DB 59\nM0: L DBW 0\nAUF DB 60\nL MW 10\nSPL LEND\nSPA M0\nSPA M1\nLEND: BEA\nM1: L DBW 2\n"
         "AUF DB 59\nL DBW 4",
         {"2 unresolved (DB register differs between jumps to a label)", "11 read DB59.DBW4"}},
        {"the parameters of a CALL after a label are read with the registers at the CALL",
         "AUF DB 59\nM1: CALL FC 2 (\n  IN1 := DBW 10,\n  OUT1 := DB59.DBX 1.0);\nL DBW 12\nSPB M1",
         {"3 unresolved (DB register unknown after a CALL)", "4 read-write DB59.DBX1.0",
          "5 unresolved (DB register unknown after a CALL)"}},
    });
}

TEST(StlReader, AssignmentsOnBothSidesOfAJumpMadeIfElseAreExclusive)
{
    // An assignment is exclusive when no way through the block leads from it to another "=" of the
    // same bit or back. In the first case SPA M2 leads past the other side. An "=" ahead of the
    // branch reaches both sides, so all three lose the mark, and in the loop LOOP M0 leads from
    // one side to the other in the next round. Two assignments in a row, as for bit 0.3, are not
    // exclusive either.
    ExpectFlowRows({
        {"if/else: '=' on each side",
         "AUF DB 59\nU E 1.0\nSPB M1\n= DBX 0.0\nSPA M2\nM1: = DB59.DBX 0.0\nM2: U DBX 0.1",
         {"4 write DB59.DBX0.0 = excl sets", "6 write DB59.DBX0.0 = excl sets", "7 read DB59.DBX0.1"}},
        {"'=' before the if/else reaches both",
         "= DB59.DBX 0.0\nU E 1.0\nSPB M1\n= DB59.DBX 0.0\nSPA M2\nM1: = DB59.DBX 0.0\nM2: NOP 0",
         {"1 write DB59.DBX0.0 = sets", "4 write DB59.DBX0.0 = sets", "6 write DB59.DBX0.0 = sets"}},
        {"an if/else inside a loop: each side reaches the other",
         "M0: U E 1.0\nSPB M1\n= DB59.DBX 0.0\nSPA M2\nM1: = DB59.DBX 0.0\nM2: LOOP M0",
         {"3 write DB59.DBX0.0 = sets", "5 write DB59.DBX0.0 = sets"}},
        {"one assignment of a bit is exclusive; S sets a bit, R does not; other bits do not count",
         "= DB59.DBX 0.0\nS DB59.DBX 0.1\nR DB59.DBX 0.2\n= DB59.DBX 0.3\n= DB59.DBX 0.3",
         {"1 write DB59.DBX0.0 = excl sets", "2 write DB59.DBX0.1 sets", "3 write DB59.DBX0.2",
          "4 write DB59.DBX0.3 = sets", "5 write DB59.DBX0.3 = sets"}},
    });
}

TEST(StlReader, AddressRegistersLoadedWithAPointerConstantPlaceTheirAccesses)
{
    // The pointer and the offset are added. In the second case AR1 is 10.0, so P#2.0 gives DBW12
    // and P#4.0 gives DBW14; +AR1 makes it 11.0, and P#0.7 then gives DBX11.7. A byte must start
    // at bit 0, so 10.0 plus P#0.1 places no DBB. After TAR, AR2 holds what AR1 held, which was
    // unknown. In the loop AR1 is 0.0 at first and 2.0 on the next round, so M1 has no single
    // value.
    ExpectFlowRows({
        {"a pointer into the local data, the memory or the inputs reaches no DB",
         "LAR1 P#L 36.0\nL W [AR1,P#0.0]\nL P#M 10.0\nLAR2\nT B [AR2,P#1.0]\nLAR1 P#E 0.0\nU [AR1,P#0.3]",
         {}},
        {"a pointer into DBX through the DB register that holds DB59",
         "LAR1 P#DBX 10.0\nAUF DB 59\nL DBW [AR1,P#2.0]\nL W [AR1,P#4.0]\n+AR1 P#1.0\nU [AR1,P#0.7]\n"
         "AUF DB 60\nL W [AR1,P#0.0]",
         {"3 read DB59.DBW12", "4 read DB59.DBW14", "6 read DB59.DBX11.7"}},
        {"a pointer into DIX through the DI register; TAR swaps AR1 and AR2",
         "LAR2 P#DIX 4.0\nAUF DI 59\nTAR\n= [AR1,P#0.1]\nL D [AR2,P#0.0]",
         {"4 write DB59.DBX4.1 = excl sets", "5 unresolved (area-crossing pointer unknown)"}},
        {"an offset alone for an area-internal access; unknown after a CALL or from memory",
         "AUF DB 59\nLAR1 P#10.0\nT DBD [AR1,P#0.0]\nL DBB [AR1,P#0.1]\nLAR1 MD 20\nL DBW [AR1,P#0.0]\n"
         "LAR1 P#DBX 0.0\nUC FC 1\nAUF DB 59\nL W [AR1,P#0.0]",
         {"3 write DB59.DBD10", "4 unresolved (indirect address)",
          "6 unresolved (AR1 holds no known pointer here)", "10 unresolved (area-crossing pointer unknown)"}},
        {"a pointer that differs between the ways into a loop",
         "AUF DB 59\nLAR1 P#DBX 0.0\nM1: L DBW [AR1,P#0.0]\n+AR1 P#2.0\nLOOP M1",
         {"3 unresolved (AR1 holds no known pointer here)"}},
    });
}

TEST(StlReader, UnresolvedRowsSayWhy)
{
    ExpectFlowRows({
        {"at block start",
         "L DBW 2\nL DIW 2",
         {"1 unresolved (DB register unknown at block start)",
          "2 unresolved (DI register unknown at block start)"}},
        {"after a CALL",
         "AUF DB 59\nCALL FC 1\nL DBW 2",
         {"3 unresolved (DB register unknown after a CALL)"}},
        {"indirect and parameter opens",
         "AUF DB [MW 10]\nL DBW 2\nAUF #Block\nL DBW 2",
         {"2 unresolved (indirect open (AUF [..]))",
          "4 unresolved (block opened through a parameter or symbol)"}},
        {"code behind SPA that no jump reaches",
         "AUF DB 59\nSPA M1\nL DBW 2\nM1: NOP 0",
         {"3 unresolved (DB register unknown in code no jump reaches)"}},
        {"DB59 as an instance", "CALL FB 1, DB 59", {"1 unresolved (DB59 handed to a block)"}},
        {"a line that is no STL", "XYZ DB59.DBX 1.0", {"1 unresolved (line names DB59 but is not STL)"}},
        {"an unreadable open, a width that does not fit",
         "AUF DB59x\nU DB59.DBW 0",
         {"1 unresolved (unreadable AUF)", "2 unresolved (width does not fit the instruction)"}},
    });
}

TEST(StlReader, ABlockTooLongToKeepIsReadOnWithItsLabelsUnknown)
{
    std::string source = "M1: L DBW 0\nAUF DB 59\n";
    // The count has to lie above the length up to which the reader keeps a block, or the reason
    // expected below would not appear.
    constexpr std::size_t kLines = 70000;
    for (std::size_t i = 0; i < kLines; ++i) {
        source += "L DBW 2\n";
    }
    // M2 follows directly on lines where DB59 is open and no jump goes to it, yet its register is
    // unknown: in a block this long no label can be vouched for.
    source += "M2: L DBW 4\nAUF DB 60\nSPB M1\n";
    const std::vector<std::string> rows = FlowRows(source);
    // Stops the test here if rows are lacking, before they are indexed. The count is one row for
    // M1, one for each repeated line and one for M2; AUF and SPB give none.
    ASSERT_EQ(rows.size(), kLines + 2);
    EXPECT_EQ(rows.front(), "1 unresolved (block too long to follow its jumps)");
    EXPECT_EQ(rows[1], "3 read DB59.DBW2");
    EXPECT_EQ(rows[kLines], std::to_string(kLines + 2) + " read DB59.DBW2");
    EXPECT_EQ(rows.back(), std::to_string(kLines + 3) + " unresolved (block too long to follow its jumps)");
}

} // namespace
} // namespace tavrino::plc
