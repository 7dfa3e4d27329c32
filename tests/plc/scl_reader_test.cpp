// SCL: a table of small sources and the rows each gives.
#include "plc/scl_reader.h"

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

TEST(SclReader, AbsoluteOperandsOfClassicSclAndTia)
{
    ExpectRows({
        {"every width, the bit without its X, blanks and case",
         "x := DB59.DX130.0;\nx := DB59.DB12;\nx := DB59.DW79;\nx := DB59.DD1006;\nx := db59.d130.1;\n"
         "x := DB59.DX 130 . 4;",
         {"1 read DB59.DBX130.0", "2 read DB59.DBB12", "3 read DB59.DBW79", "4 read DB59.DBD1006",
          "5 read DB59.DBX130.1", "6 read DB59.DBX130.4"}},
        {"constant indices, the block as a converted number, TIA's %",
         "x := DB59.DX[130, 0];\nx := DB59.DW[16#4F];\nx := WORD_TO_BLOCK_DB(59).DX[130, 2];\n"
         "x := WORD_TO_BLOCK_DB(W#16#3B).DW79;\nx := %DB59.DBX130.3 AND %M10.0;",
         {"1 read DB59.DBX130.0", "2 read DB59.DBW79", "3 read DB59.DBX130.2", "4 read DB59.DBW79",
          "5 read DB59.DBX130.3"}},
        {"other blocks, areas and members are no rows",
         "x := DB60.DW10 + WORD_TO_BLOCK_DB(60).DW2 + DB60.DW[i];\nx := #data.D1 + \"Motor\".Speed + %MW10;\n"
         "DB590.DX1.0 := TRUE;",
         {}},
    });
}

TEST(SclReader, TheTargetOfAnAssignmentIsWrittenEveryOtherOccurrenceRead)
{
    ExpectRows({
        {"one write and one read",
         "DB59.DW10 := DB59.DW10 + 1;",
         {"1 write DB59.DBW10", "1 read DB59.DBW10"}},
        {"a statement over several lines keeps each row on its operand's line",
         "DB59.DX130.0\n   := TRUE;\nx := DB59.DW20\n  ;\nFC12(IN :=\n       DB59.DX130.5);",
         {"1 write DB59.DBX130.0 =", "3 read DB59.DBW20", "6 read-write DB59.DBX130.5"}},
        {"TIA's compound and chained assignments",
         "DB59.DW22 += 1;\nDB59.DW24 -= DB59.DW26;\nDB59.DX130.1 := DB59.DX130.2 := FALSE;",
         {"1 read-write DB59.DBW22", "2 read-write DB59.DBW24", "2 read DB59.DBW26",
          "3 write DB59.DBX130.1 =", "3 write DB59.DBX130.2 ="}},
        {"inside IF, CASE and the loops an assignment is conditional, like S and R",
         "DB59.DX130.0 := a;\nIF DB59.DX90.0 THEN\n  DB59.DX130.0 := TRUE;\nELSE DB59.DX130.1 := "
         "FALSE;\nEND_IF;\n"
         "CASE n OF 1: DB59.DX130.2 := TRUE; END_CASE;\nFOR i := 1 TO 2 DO DB59.DX130.3 := TRUE; END_FOR;\n"
         "WHILE a DO DB59.DX130.4 := TRUE; END_WHILE;\nREPEAT DB59.DX130.5 := TRUE; UNTIL a END_REPEAT;\n"
         "DB59.DX130.6 := a;",
         {"1 write DB59.DBX130.0 =", "2 read DB59.DBX90.0", "3 write DB59.DBX130.0", "4 write DB59.DBX130.1",
          "6 write DB59.DBX130.2", "7 write DB59.DBX130.3", "8 write DB59.DBX130.4", "9 write DB59.DBX130.5",
          "10 write DB59.DBX130.6 ="}},
    });
}

TEST(SclReader, CallParameters)
{
    ExpectRows({
        {"an actual of := may be read and written, => writes, an expression or a positional one is read",
         "FC12(IN := DB59.DX130.2, OUT => DB59.DX130.3, X := DB59.DW12 + 1, Y := (DB59.DW14));\n"
         "x := WORD_TO_INT(DB59.DW16);\n\"Panel_Status\"(Fault := DB59.DX262.0);",
         {"1 read-write DB59.DBX130.2", "1 write DB59.DBX130.3", "1 read DB59.DBW12", "1 read DB59.DBW14",
          "2 read DB59.DBW16", "3 read-write DB59.DBX262.0"}},
    });
}

TEST(SclReader, WhatMightBeDb59ButCannotBePlacedIsUnresolved)
{
    ExpectRows({
        {"an index that is not a constant, a block number known only at run time",
         "x := DB59.DX[i, 0];\nx := DB59.DW[n + 1];\nx := WORD_TO_BLOCK_DB(nr).DW10;\nx := Db_Nr.DW8;\n"
         "x := \"Data\".DW2;\nx := #Block.DX[1, 2];",
         {"1 unresolved", "2 unresolved", "3 unresolved", "4 unresolved", "5 unresolved", "6 unresolved"}},
        {"DB59 handed on as a block, malformed operands of DB59",
         "FC1(DB := DB59);\nFC1(DB := WORD_TO_BLOCK_DB(59));\nx := DB59.DX130;\nx := DB59.DX[130];\n"
         "x := DB59.DW[79, 1];\nx := DB59.DX130.8;",
         {"1 unresolved", "2 unresolved", "3 unresolved", "4 unresolved", "5 unresolved", "6 unresolved"}},
    });
}

TEST(SclReader, CommentsPragmasStringsAndRegionTitlesAreSkipped)
{
    ExpectRows({
        {"all of them",
         "// DB59.DW1\n(* DB59.DW2\n   DB59.DW3 *) x := DB59.DW4;\n/* DB59.DW5 */ x := 1;\n{ DB59.DW6 }\n"
         "s := 'DB59.DW7 $' DB59.DW8';\nREGION DB59.DW9 handling\nEND_REGION\nx := DB59.DW10; // DB59.DW11\n"
         "x := 1 (* DB59.DW12 *) + DB59.DW14 {DB59.DW16} + T#1S + DT#2024-01-31-12:00:00;",
         {"3 read DB59.DBW4", "9 read DB59.DBW10", "10 read DB59.DBW14"}},
    });
}

TEST(SclReader, SymbolicAccessesThroughThePanelSymbol)
{
    ExpectRows(
        {
            {"members, absolute operands and the block itself",
             "\"Panel\".Status.Fault[3] := TRUE;\nx := Panel.Status.Fault[ 3 ];\nx := \"Panel\".DW79;\n"
             "x := \"Panel\".Status.Fault[i];\nx := \"Panel\".Nothing;\nFB1(DB := \"Panel\");\n"
             "x := DB59.Status.Fault[3];\nx := DB59.\"Setup line\";",
             {"1 write DB59.DBX262.2 =", "2 read DB59.DBX262.2", "3 read DB59.DBW79", "4 unresolved",
              "5 unresolved", "6 unresolved", "7 read DB59.DBX262.2", "8 read DB59.DBW79"}},
        },
        WithPanelSymbol());
}

} // namespace
} // namespace tavrino::plc
