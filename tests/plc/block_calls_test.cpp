// Block copies and fills (SFC 20, SFC 21, MOVE_BLK ...), ANY pointers and
// whole ARRAYs handed to a block, and the direction of a call's parameters
// by the called block's declaration among the sources: tables of small
// sources and the rows each gives, an unresolved row with its reason.
#include "plc/block_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "plc/block_interfaces.h"
#include "plc/program_declarations.h"
#include "reader_rows.h"

namespace tavrino::plc {
namespace {

struct Case {
    std::string_view what;
    std::string_view source;
    std::vector<std::string> rows;
};

// The rows of `source`, an unresolved one with its reason in parentheses.
std::vector<std::string> RowsWithReasons(std::string_view source, ReaderOptions options)
{
    std::vector<std::string> rows;
    // The callback runs while lines are fed, so `rows` ends up in reporting order. The reason is
    // added to unresolved rows only; a resolved row is the plain text of RowText, and the tables
    // rely on that.
    SourceReader reader(std::move(options), [&](const Access& access) {
        std::string row = RowText(access);
        if (access.kind == AccessKind::Unresolved) {
            row += " (";
            row += access.reason;
            row += ')';
        }
        rows.push_back(std::move(row));
    });
    // The braces matter: with parentheses this line would declare a function taking a std::string.
    std::istringstream in{std::string(source)};
    // getline drops the '\n' and still delivers a last line without one, so a source may end
    // either way. The reader is given no line numbers, so blank lines must go in as well, or the
    // numbers in the rows would shift.
    for (std::string line; std::getline(in, line);) {
        reader.Line(line);
    }
    // Some sources end in a call, such as "CALL FB 3, DB 59", so the reader is told that no
    // continuation follows before the rows are taken.
    reader.EndOfSource();
    return rows;
}

// Runs each source through a fresh reader, so no open call or block carries over from one case to
// the next. EXPECT lets the remaining cases run after a mismatch, and the trace tells which one
// failed. Without options, DB59 is known by its number alone, with no symbol and no declared
// members.
void ExpectRows(const std::vector<Case>& cases, const ReaderOptions& options = {})
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RowsWithReasons(c.source, options), c.rows) << c.source;
    }
}

// DB59 as the symbol QXB with its declaration, as --db59 QXB lays it out
// from the files.
ReaderOptions WithQxb()
{
    ProgramDeclarations declarations;
    // The tests below count on the addresses this gives: Kopf takes bytes 0 to 261, Stoerungen's
    // 256 bits take the 32 bytes 262 to 293, and Werte starts at 294, two bytes an element, so
    // Werte[2] is DBW296 and Werte[3] DBW298.
    std::istringstream declaration("DATA_BLOCK \"QXB\"\nSTRUCT\n  Kopf : ARRAY [0..261] OF BYTE;\n"
                                   "  Stoerungen : ARRAY [1..256] OF BOOL;\n  Werte : ARRAY [1..4] OF INT;\n"
                                   "END_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n");
    declarations.Read("qxb.db", declaration);
    ReaderOptions options;
    options.db59Symbol = "QXB";
    // `declarations` ends with this function while the options live on in the caller, so the
    // resolver must not depend on that local object.
    options.resolver = declarations.Db59Members("QXB");
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void.
    EXPECT_TRUE(options.resolver);
    return options;
}

// The key makes different spellings of one block equal: upper case, no quotes, no blanks between
// letters and number, no leading zeros in the number. A blank inside a quoted symbol stays, as in
// MOTOR 1, and FC12a is a name and no number, so it only changes case.
TEST(BlockKey, NamesABlockAsStep7Compares)
{
    for (const auto& [name, key] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"FC 12", "FC12"},
             {"fc12", "FC12"},
             {"FC012", "FC12"},
             {"SFC  20", "SFC20"},
             {"\"BlkMov\"", "BLKMOV"},
             {"BLKMOV", "BLKMOV"},
             {" \"Motor 1\" ", "MOTOR 1"},
             {"FC12a", "FC12A"},
             {"DB 030", "DB30"},
         }) {
        EXPECT_EQ(BlockKey(name), key) << name;
    }
}

// The range in a row repeats the ANY pointer's type and count: WORD 4 from DBX 0.0 covers bytes 0
// to 7. A count of 1 becomes a plain address instead, so BYTE 1 at DBX 0.0 reads DBB0 and WORD 1
// at DBX 4.0 reads DBW4. One call gives two rows when both operands lie in DB59. P#DBX without a
// DB number and a pointer without a length have no range that could be told, so they stay
// unresolved, each with its own reason.
TEST(BlockCopies, StlCopiesAndFillsIntoAndOutOfDb59AreRanges)
{
    ExpectRows({
        {"SFC 20 writes its DSTBLK; the source in the markers is no access of DB59",
         "CALL SFC 20 (SRCBLK := P#M 0.0 BYTE 32, RET_VAL := MW 10, DSTBLK := P#DB59.DBX 262.0 BYTE 32)",
         {"1 write P#DB59.DBX262.0 BYTE 32"}},
        {"its symbol, in the block editor's form without parentheses",
         "CALL \"BLKMOV\"\n SRCBLK :=P#M 0.0 BYTE 32\n RET_VAL:=MW10\n DSTBLK :=P#DB59.DBX262.0 BYTE 32\n"
         "U M 1.0",
         {"4 write P#DB59.DBX262.0 BYTE 32"}},
        {"DB59 as the source is read; TIA STL's CALL BLKMOV and UBLKMOV",
         "CALL SFC 20 (SRCBLK := P#DB59.DBX 0.0 WORD 4, RET_VAL := MW 10, DSTBLK := P#DB60.DBX 0.0 WORD 4)\n"
         "CALL BLKMOV (SRCBLK := P#M 0.0 BYTE 2, RET_VAL := MW 10, DSTBLK := P#DB59.DBX 8.0 BYTE 2)\n"
         "CALL SFC 81 (SRCBLK := P#DB59.DBX 20.0 BYTE 2, RET_VAL := MW 10, DSTBLK := P#DB59.DBX 30.0 BYTE 2)",
         {"1 read P#DB59.DBX0.0 WORD 4", "2 write P#DB59.DBX8.0 BYTE 2", "3 read P#DB59.DBX20.0 BYTE 2",
          "3 write P#DB59.DBX30.0 BYTE 2"}},
        {"SFC 21 FILL reads its BVAL, writes its BLK",
         "CALL SFC 21 (BVAL := P#DB59.DBX 0.0 BYTE 1, RET_VAL := MW 10, BLK := P#DB59.DBX 262.0 BYTE 32)",
         {"1 read DB59.DBB0", "1 write P#DB59.DBX262.0 BYTE 32"}},
        {"an ANY of one element is that address; one in the open DB, a plain pointer",
         "CALL SFC 20 (SRCBLK := P#DB59.DBX 4.0 WORD 1, RET_VAL := MW 10, DSTBLK := P#DBX 0.0 BYTE 2)\n"
         "CALL FC 5 (PTR := P#DB59.DBX 4.0)",
         {"1 read DB59.DBW4", "1 unresolved (pointer into the open DB)",
          "2 unresolved (pointer handed to a block)"}},
        {"an ANY to an unknown block: the data it works on, read and written",
         "CALL FC 7 (DATEN := P#DB59.DBX 100.0 BYTE 10)",
         {"1 read-write P#DB59.DBX100.0 BYTE 10"}},
        {"DB59 as instance DB", "CALL FB 3, DB 59", {"1 unresolved (DB59 handed to a block)"}},
    });
}

// Here the operand names only the first element, and COUNT gives the length. Werte[2] with COUNT 3
// is WORD 3 from DBX296.0; with COUNT 1 it is DBW296. COUNT may stand after the element, even two
// lines later, and the row still carries the element's line. INT#4 counts as a constant, while 2 *
// 8 does not. 40000 words from byte 65000 would need 80000 bytes, more than a DB can hold, so no
// range is reported. A whole ARRAY given to BLKMOV is counted in bytes: the 256 bits of Stoerungen
// become BYTE 32, where MOVE_BLK says BOOL 256.
TEST(BlockCopies, ElementsTimesTheirCount)
{
    const ReaderOptions qxb = WithQxb();
    ExpectRows(
        {
            {"SCL MOVE_BLK: the element's address and type times COUNT",
             "FUNCTION FC 1 : VOID\nBEGIN\n"
             "MOVE_BLK(IN := x[1], COUNT := 256, OUT => \"QXB\".Stoerungen[1]);\n"
             "MOVE_BLK(IN := \"QXB\".Werte[2], COUNT := 3, OUT => y[1]);\n"
             "MOVE_BLK(IN := \"QXB\".Werte[2], COUNT := 1, OUT => y[1]);\n"
             "END_FUNCTION",
             {"3 write P#DB59.DBX262.0 BOOL 256", "4 read P#DB59.DBX296.0 WORD 3", "5 read DB59.DBW296"}},
            {"the COUNT after the element and over lines; older SCL's := for the output",
             "FUNCTION FC 1 : VOID\nBEGIN\n"
             "UMOVE_BLK(OUT := \"QXB\".Werte[1],\n  IN := x[1],\n  COUNT := INT#4);\n"
             "END_FUNCTION",
             {"3 write P#DB59.DBX294.0 WORD 4"}},
            {"FILL_BLK reads one value, writes COUNT",
             "FUNCTION FC 1 : VOID\nBEGIN\nFILL_BLK(IN := \"QXB\".Werte[1], COUNT := 2, OUT => "
             "\"QXB\".Werte[3]);\n"
             "END_FUNCTION",
             {"3 read DB59.DBW294", "3 write P#DB59.DBX298.0 WORD 2"}},
            {"a COUNT that is not a constant, an element past the block's end",
             "FUNCTION FC 1 : VOID\nBEGIN\n"
             "MOVE_BLK(IN := x[1], COUNT := #n, OUT => \"QXB\".Stoerungen[1]);\n"
             "MOVE_BLK(IN := x[1], COUNT := 2 * 8, OUT => \"QXB\".Stoerungen[1]);\n"
             "MOVE_BLK(IN := x[1], COUNT := 40000, OUT => DB59.DW65000);\n"
             "END_FUNCTION",
             {"3 unresolved (COUNT not constant)", "4 unresolved (COUNT not constant)",
              "5 unresolved (range past the block's end)"}},
            {"TIA STL's CALL MOVE_BLK, its COUNT after the input",
             "CALL MOVE_BLK\n value_type:=Int\n IN :=\"QXB\".Werte[1]\n COUNT:=4\n OUT :=#Puffer[1]\nU M 1.0",
             {"3 read P#DB59.DBX294.0 WORD 4"}},
            {"MOVE_BLK_VARIANT chooses its elements by index",
             "FUNCTION FC 1 : VOID\nBEGIN\n"
             "#r := MOVE_BLK_VARIANT(SRC := x, COUNT := 2, SRC_INDEX := 0, DEST_INDEX := 4, DEST => "
             "\"QXB\".Werte);\n"
             "END_FUNCTION",
             {"3 unresolved (elements chosen by SRC_INDEX and DEST_INDEX)"}},
            {"BLKMOV in SCL with whole ARRAYs, its symbol and its number",
             "FUNCTION FC 1 : VOID\nBEGIN\n"
             "#ret := BLKMOV(SRCBLK := \"QXB\".Kopf, DSTBLK => #kopie);\n"
             "#ret := SFC20(SRCBLK := #quelle, DSTBLK := \"QXB\".Stoerungen);\n"
             "END_FUNCTION",
             {"3 read P#DB59.DBX0.0 BYTE 262", "4 write P#DB59.DBX262.0 BYTE 32"}},
        },
        qxb);
}

// Each statement has a line of its own, so the line number ties a reason to its cause. An access
// that cannot be placed must still give a row, or a use of DB59 would go unnoticed.
TEST(BlockCopies, UnresolvedSclOperandsSayWhy)
{
    ReaderOptions options = WithPanelSymbol();
    ExpectRows(
        {
            {"a variable index, a member that is not declared, DB59 handed to a block, a DB by a parameter",
             "FUNCTION FC 1 : VOID\nBEGIN\nx := DB59.DX[i, 0];\nx := \"Panel\".Nothing;\nFC2(DB := DB59);\n"
             "x := #Block.DW2;\nEND_FUNCTION",
             {"3 unresolved (variable index)", "4 unresolved (member not declared)",
              "5 unresolved (DB59 handed to a block)", "6 unresolved (DB named by a parameter)"}},
        },
        options);
}

TEST(BlockCopies, SclAssignmentsThatMaySetABit)
{
    std::vector<std::pair<std::string, bool>> sets;
    SourceReader reader(ReaderOptions{},
                        [&](const Access& access) { sets.emplace_back(RowText(access), access.setsBit); });
    for (const std::string_view line :
         {"FUNCTION FC 1 : VOID", "BEGIN", "DB59.DX0.0 := TRUE;", "DB59.DX0.1 := FALSE;",
          "IF x THEN DB59.DX0.2 := FALSE; ELSE DB59.DX0.3 := y; END_IF;", "DB59.DX0.4 := FALSE OR y;",
          "DB59.DW2 := 1;", "END_FUNCTION"}) {
        reader.Line(line);
    }
    reader.EndOfSource();
    EXPECT_EQ(sets, (std::vector<std::pair<std::string, bool>>{{"3 write DB59.DBX0.0 =", true},
                                                               {"4 write DB59.DBX0.1 =", false},
                                                               {"5 write DB59.DBX0.2", false},
                                                               {"5 write DB59.DBX0.3", true},
                                                               {"6 write DB59.DBX0.4 =", true},
                                                               {"7 write DB59.DBW2", false}}));
}

// The interfaces of the blocks declared among the sources.
std::shared_ptr<const BlockInterfaces> Interfaces(const std::string& sources)
{
    // Filled first and handed out as const, so the reader options can share the interfaces but not
    // change them.
    auto interfaces = std::make_shared<BlockInterfaces>();
    std::istringstream in(sources);
    interfaces->Read(in);
    return interfaces;
}

// A declared direction replaces the read-write that an undeclared parameter gets. Several names
// are traps: Aus also occurs inside the input STRUCT Satz, where it must not make the output Aus
// an input, and Ein2 is a VAR_TEMP, so an argument of that name stays read-write. "Motor_DB" leads
// to the FB because its declaration names "Motor" where "Daten" has a STRUCT; the Start in "Daten"
// therefore gets no direction from the FB's Start.
TEST(BlockInterfaces, ParametersTakeTheDirectionOfTheirDeclaration)
{
    ReaderOptions options;
    options.interfaces = Interfaces(
        "FUNCTION FC 12 : VOID\nTITLE = Test\nVERSION : 0.1\n\nVAR_INPUT\n  Ein : BOOL ;\n"
        "  Satz : STRUCT // with members that are no parameters\n    Aus : BOOL ;\n  END_STRUCT ;\n"
        "END_VAR\nVAR_OUTPUT\n  Aus : BOOL ;\nEND_VAR\nVAR_IN_OUT\n  Beides, Zwei : INT ;\nEND_VAR\n"
        "VAR_TEMP\n  Ein2 : INT;\nEND_VAR\nBEGIN\nNETWORK\nU #Ein\nEND_FUNCTION\n"
        "FUNCTION_BLOCK \"Motor\"\n{ S7_Optimized_Access := 'FALSE' }\nVAR_INPUT\n"
        "   \"Start\" { ExternalAccessible := 'False'} : Bool := FALSE;\nEND_VAR\n"
        "VAR_OUTPUT\n   Laeuft : Bool;\nEND_VAR\nBEGIN\nEND_FUNCTION_BLOCK\n"
        "DATA_BLOCK \"Motor_DB\"\n{ S7_Optimized_Access := 'FALSE' }\nAUTHOR : \nVERSION : 0.1\n"
        "NON_RETAIN\n\"Motor\"\nBEGIN\nEND_DATA_BLOCK\n"
        "DATA_BLOCK \"Daten\"\nSTRUCT\n  Start : BOOL;\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n");
    // The arguments use different addresses of DB59, so a direction given to the wrong parameter
    // shows in the row.
    ExpectRows(
        {
            {"STL: IN read, OUT written, IN_OUT both; FC12 is FC 12",
             "CALL FC12 (Ein := DB59.DBX 0.0, Aus := DB59.DBX 0.1, Beides := DB59.DBW 2, Zwei := DB59.DBW "
             "4,\n"
             "  Ein2 := DB59.DBW 6)",
             {"1 read DB59.DBX0.0", "1 write DB59.DBX0.1", "1 read-write DB59.DBW2", "1 read-write DB59.DBW4",
              "2 read-write DB59.DBW6"}},
            {"an FB by its symbol, in STL and SCL",
             "CALL \"motor\", DB 30 (Start := DB59.DBX 1.0, Laeuft := DB59.DBX 1.1)\n",
             {"1 read DB59.DBX1.0", "1 write DB59.DBX1.1"}},
            {"SCL",
             "FUNCTION FC 1 : VOID\nBEGIN\nFC12(Ein := DB59.DX0.0, Aus := DB59.DX0.1, Beides := DB59.DW2);\n"
             "\"FC12\"(Ein := DB59.DX0.0);\nEND_FUNCTION",
             {"3 read DB59.DBX0.0", "3 write DB59.DBX0.1", "3 read-write DB59.DBW2", "4 read DB59.DBX0.0"}},
            {"an FB through its instance DB; a DB that is none",
             "FUNCTION FC 1 : VOID\nBEGIN\n\"Motor_DB\"(Start := DB59.DX1.0, Laeuft => DB59.DX1.1);\n"
             "\"Daten\"(Start := DB59.DX1.2);\nEND_FUNCTION",
             {"3 read DB59.DBX1.0", "3 write DB59.DBX1.1", "4 read-write DB59.DBX1.2"}},
            {"an unknown block: read-write stays",
             "CALL FC 13 (Ein := DB59.DBX 0.0)\n",
             {"1 read-write DB59.DBX0.0"}},
        },
        options);
}

// An old interface commented out above the real one, and a start value
// that holds a comment's opening, change no direction.
TEST(BlockInterfaces, CommentsAndStringsHideWhatTheyHold)
{
    // Each check catches one misreading. Taking in the commented VAR_IN_OUT would turn Auf and Zu
    // into in-out parameters. Taking (* in the start value for a comment would hide everything up
    // to the *) behind Zu, Zeit included. Ending the string 'it$'s' at the escaped quote would
    // open a new one at its last quote, and Fehler would be lost in it.
    const std::shared_ptr<const BlockInterfaces> interfaces = Interfaces(
        "FUNCTION_BLOCK \"Ventil\"\n/* bis V1.2:\nVAR_IN_OUT\n  Auf : BOOL;\n  Zu : BOOL;\nEND_VAR\n*/\n"
        "VAR_INPUT\n  Auf : BOOL;\n  Text : STRING[20] := 'siehe (* unten';\n  Zeit : TIME;\nEND_VAR\n"
        "VAR_OUTPUT\n  Zu : BOOL; (* der Endschalter *)\n  Hinweis : STRING[8] := 'it$'s';\n  Fehler : "
        "BOOL;\n"
        "END_VAR\nBEGIN\nEND_FUNCTION_BLOCK\n");
    // Direction looks blocks up by key, so the name has to pass through BlockKey first, quotes and
    // all.
    const std::string ventil = BlockKey("\"Ventil\"");
    EXPECT_EQ(interfaces->Direction(ventil, "Auf"), ParameterDirection::In);
    EXPECT_EQ(interfaces->Direction(ventil, "Zeit"), ParameterDirection::In);
    EXPECT_EQ(interfaces->Direction(ventil, "Zu"), ParameterDirection::Out);
    EXPECT_EQ(interfaces->Direction(ventil, "Fehler"), ParameterDirection::Out);
}

// FC 1 and FC1 have the same key, so the two declarations meet. Parameter a is an input in one and
// an output in the other, which leaves InOut, the cautious answer; b is an input in both and stays
// In. The directions are merged parameter by parameter, so one conflict does not spoil the others.
TEST(BlockInterfaces, TwoDeclarationsThatDisagreeLeaveBoth)
{
    const std::shared_ptr<const BlockInterfaces> interfaces = Interfaces(
        "FUNCTION FC 1 : VOID\nVAR_INPUT\n a : BOOL;\n b : BOOL;\nEND_VAR\nBEGIN\nEND_FUNCTION\n"
        "FUNCTION FC1 : VOID\nVAR_OUTPUT\n a : BOOL;\nEND_VAR\nVAR_INPUT\n b : BOOL;\nEND_VAR\nBEGIN\n"
        "END_FUNCTION\n");
    EXPECT_EQ(interfaces->Direction("FC1", "A"), ParameterDirection::InOut);
    EXPECT_EQ(interfaces->Direction("FC1", "b"), ParameterDirection::In);
    // An unknown parameter and an unknown block give nullopt, which differs from the InOut of a
    // conflict, although the reader reports read-write in both cases.
    EXPECT_EQ(interfaces->Direction("FC1", "c"), std::nullopt);
    EXPECT_EQ(interfaces->Direction("FC2", "a"), std::nullopt);
}

} // namespace
} // namespace tavrino::plc
