/*
 * Feeds declaration sources as text to ReadDeclarations and checks the tree it returns, or the
 * problem with its line and column. Two full sources, one in STEP 7's style and one in TIA
 * Portal's, cover what has to be stepped over around the members; short sources cover single
 * rules. A ReadResult is tested for its problem first, and its types and blocks are looked at
 * after that. Blocks refer to types by number or symbol, and the lookups of the returned source
 * connect the two.
 */
#include "plc/declaration.h"

#include <gtest/gtest.h>

namespace tavrino::plc {
namespace {

using s7::DataBlockDeclaration;
using s7::ElementType;
using s7::Problem;
using s7::Type;

// A data block as STEP 7 V5 writes it into an STL source, with the parts a
// reader must step over: a title with quotes, attributes, initial values
// that hold ';', '//' and '(*', a multi-line comment and the BEGIN section.
constexpr std::string_view kStep7Source = R"(// exported
TYPE UDT 7
VERSION : 0.1
  STRUCT
   On : BOOL ;
   Speed : INT ;
  END_STRUCT ;
END_TYPE

DATA_BLOCK DB 59
TITLE =it's "odd" (* not a comment
//the block comment
{ S7_m_c := 'true' }
AUTHOR : Tavrino
FAMILY : QXB
NAME : DB59
VERSION : 0.1
NON_RETAIN

  STRUCT
   Run { S7_m_c := 'true' }: BOOL ;	//0.0 pump runs
   Text : STRING  [5 ] := 'a;b//c(*';
   Flags : ARRAY  [0 .. 9 ] OF BOOL := 10(FALSE);
   (* a block
      comment *)
   Pump : UDT 7;
   Groups : ARRAY  [1 .. 2 ] OF STRUCT
    F01 : BOOL ;
    Count : DINT  := L#-5;
   END_STRUCT ;
  END_STRUCT ;
BEGIN
   Run := TRUE;
   Text := 'x';
END_DATA_BLOCK

FUNCTION FC 1 : VOID
BEGIN
      U     "QXB".Run;
      = M 1.0;
END_FUNCTION
)";

// A data block as TIA Portal writes it into an external source.
constexpr std::string_view kTiaSource = R"(TYPE "Motor"
VERSION : 0.1
   STRUCT
      "On" : Bool;
   END_STRUCT;

END_TYPE

DATA_BLOCK "QXB"
{ S7_Optimized_Access := 'FALSE' }
VERSION : 0.1
NON_RETAIN
   VAR
      Mode { ExternalAccessible := 'False'} : Byte;   // comment
      "Motor 1" : "Motor";
      Values : Array[-1..1] of Real := [3(0.0)];
   END_VAR


BEGIN

END_DATA_BLOCK
)";

// The source is built so that a wrong step over any part loses or adds members, or shifts the line
// numbers checked below.
TEST(ReadDeclarations, Step7SourceWithTypesAttributesValuesAndCode)
{
    const ReadResult read = ReadDeclarations(kStep7Source);
    // gtest evaluates the streamed text only when the assertion fails, so problem is not
    // dereferenced when there is none. Stopping here also keeps the indexing below from running on
    // an empty result.
    ASSERT_FALSE(read.problem) << read.problem->Text();
    ASSERT_EQ(read.source.types.size(), 1u);
    EXPECT_EQ(read.source.types[0].name.number, 7);
    ASSERT_EQ(read.source.blocks.size(), 1u);
    const DataBlockDeclaration& block = read.source.blocks[0];
    EXPECT_EQ(block.name.number, 59);
    EXPECT_FALSE(block.optimizedAccess);
    EXPECT_EQ(block.position.line, 10);
    ASSERT_EQ(block.type.kind, Type::Kind::Struct);
    const auto& members = block.type.members;
    // Five only if the start value 'a;b//c(*' is taken as one string: its ';' would end the member
    // early, its // would hide the rest of the line and its (* would swallow the members after it.
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0].name, "Run");
    EXPECT_EQ(members[0].type.elementType, ElementType::Bool);
    EXPECT_EQ(members[1].type.kind, Type::Kind::String);
    EXPECT_EQ(members[1].type.length, 5);
    EXPECT_EQ(members[2].type.kind, Type::Kind::Array);
    EXPECT_EQ(members[2].type.high, 9);
    EXPECT_EQ(members[3].type.kind, Type::Kind::Named);
    EXPECT_EQ(members[3].type.reference.number, 7);
    // Pump follows a comment over two lines, so this fails if the line break inside a comment is
    // not counted.
    EXPECT_EQ(members[3].position.line, 26);
    const Type& groups = members[4].type;
    ASSERT_EQ(groups.kind, Type::Kind::Array);
    // An ARRAY keeps the type of its elements in `element`, which holds exactly one entry however
    // many elements the bounds span.
    ASSERT_EQ(groups.element.size(), 1u);
    EXPECT_EQ(groups.element[0].members.size(), 2u);
    // The lookups return pointers into the source itself, so addresses are compared, not contents.
    // They are valid only as long as `read` lives.
    EXPECT_EQ(read.source.FindBlock(59), &block);
    EXPECT_EQ(read.source.FindBlock(60), nullptr);
    EXPECT_EQ(read.source.FindType(members[3].type.reference), &read.source.types[0]);
}

// In this style the members stand in a VAR section, names may be quoted and the block has a symbol
// but no number. The quotes are not part of the stored names, so "Motor 1" is found as Motor 1.
TEST(ReadDeclarations, TiaSourceWithVarSectionAndQuotedNames)
{
    const ReadResult read = ReadDeclarations(kTiaSource);
    ASSERT_FALSE(read.problem) << read.problem->Text();
    ASSERT_EQ(read.source.blocks.size(), 1u);
    const DataBlockDeclaration& block = read.source.blocks[0];
    EXPECT_EQ(block.name.symbol, "QXB");
    EXPECT_FALSE(block.name.number);
    // Symbols are compared without regard to case, although the name is stored as written.
    EXPECT_EQ(read.source.FindBlock("qxb"), &block);
    const auto& members = block.type.members;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].name, "Motor 1");
    EXPECT_EQ(members[1].type.reference.symbol, "Motor");
    // Bounds may be negative and are kept as declared: -1..1 means three elements, not an index
    // shifted to 0.
    EXPECT_EQ(members[2].type.low, -1);
    EXPECT_EQ(members[2].type.element[0].elementType, ElementType::Real);
    EXPECT_EQ(read.source.types[0].type.members[0].name, "On");
}

// All on one line, so this also shows that the VERSION value ends before VAR and does not run to
// the end of the line.
TEST(ReadDeclarations, OptimizedAccessIsNoted)
{
    const ReadResult read = ReadDeclarations(
        "DATA_BLOCK \"A\" { S7_Optimized_Access := 'TRUE' } VERSION : 0.1 VAR x : Bool; END_VAR BEGIN "
        "END_DATA_BLOCK");
    ASSERT_FALSE(read.problem) << read.problem->Text();
    EXPECT_TRUE(read.source.blocks[0].optimizedAccess);
}

// The short forms tod and dt give the same element types as the long names, and DB59 and Udt5 need
// no blank before the number. TypeName returns the one standard spelling, whatever the source
// used.
TEST(ReadDeclarations, KeywordsAndTypesInAnyCaseAndShortNames)
{
    const ReadResult read = ReadDeclarations("data_block db59 struct a : tod; b : dt; c : Udt5; d : "
                                             "time_of_day; e : LTime; end_struct; begin end_data_block");
    ASSERT_FALSE(read.problem) << read.problem->Text();
    const auto& members = read.source.blocks[0].type.members;
    EXPECT_EQ(read.source.blocks[0].name.number, 59);
    EXPECT_EQ(members[0].type.elementType, ElementType::TimeOfDay);
    EXPECT_EQ(members[1].type.elementType, ElementType::DateAndTime);
    EXPECT_EQ(members[2].type.reference.number, 5);
    EXPECT_EQ(s7::TypeName(members[3].type.elementType), "TIME_OF_DAY");
    EXPECT_EQ(members[4].type.elementType, ElementType::LTime);
}

// A faulty source and where its problem must be reported. Line and column count from 1, and the
// column is that of the token at fault, or of the opening mark when something is left open.
struct BadSource {
    std::string_view text;
    int line;
    int column;
    std::string_view message; // a part of it
};

// The case's number, and its text on one line.
void PrintTo(const BadSource& bad, std::ostream* out)
{
    *out << "line " << bad.line << ", column " << bad.column << ": " << bad.message;
}

class ReadBadSource : public testing::TestWithParam<BadSource> {};

TEST_P(ReadBadSource, GivesLineColumnAndReason)
{
    const BadSource& bad = GetParam();
    const ReadResult read = ReadDeclarations(bad.text);
    ASSERT_TRUE(read.problem) << bad.text;
    // A problem leaves no half-read block behind, even when the members were complete and only
    // END_DATA_BLOCK is missing.
    EXPECT_TRUE(read.source.blocks.empty());
    EXPECT_EQ(read.problem->position.line, bad.line) << read.problem->Text();
    EXPECT_EQ(read.problem->position.column, bad.column) << read.problem->Text();
    EXPECT_NE(read.problem->message.find(bad.message), std::string::npos) << read.problem->Text();
}

// The columns follow from the common start: in "DATA_BLOCK DB 59 STRUCT a : " the 59 stands at 15,
// STRUCT at 18, a at 25 and the type at 29. A bad bound is reported at the bound, but 3..1 at the
// ARRAY, since neither bound is wrong alone. A missing ';' is reported at the next token, here
// END_STRUCT at 34. Without END_STRUCT the position is the end of the text, while a missing
// END_DATA_BLOCK points back to BEGIN at 47.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadBadSource,
    testing::Values(
        BadSource{"STRUCT", 1, 1, "expected DATA_BLOCK"},
        BadSource{"DATA_BLOCK DB 59\nSTRUCT\n a : IEC_TIMER;\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK", 3, 6,
                  "data type IEC_TIMER is not supported"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : DTL; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 29,
                  "data type DTL is not supported"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : ARRAY [1..2, 1..3] OF BOOL; END_STRUCT; BEGIN END_DATA_BLOCK",
                  1, 40, "several dimensions"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : ARRAY [1..2] OF ARRAY [1..3] OF BOOL; END_STRUCT; BEGIN "
                  "END_DATA_BLOCK",
                  1, 45, "ARRAY OF ARRAY"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : ARRAY [1..N] OF BOOL; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 39,
                  "an array bound as a whole number"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : ARRAY [1..40000] OF BOOL; END_STRUCT; BEGIN END_DATA_BLOCK", 1,
                  39, "outside -32768..32767"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : ARRAY [3..1] OF BOOL; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 29,
                  "below its lower bound"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : BOOL END_STRUCT; BEGIN END_DATA_BLOCK", 1, 34,
                  "expected ';' after the declaration of a"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : BOOL; (* open\n", 1, 35, "comment is not closed"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : BOOL := 'x; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 37,
                  "string is not closed"},
        BadSource{"DATA_BLOCK \"QXB\nSTRUCT", 1, 12, "quoted name is not closed"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : BOOL; ", 1, 35, "END_STRUCT missing"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : BOOL; END_STRUCT; BEGIN a := TRUE;", 1, 47,
                  "END_DATA_BLOCK missing"},
        BadSource{"DATA_BLOCK DB 5\nSFB 4\nBEGIN\nEND_DATA_BLOCK", 2, 1, "instance of SFB"},
        BadSource{"DATA_BLOCK DB 59 STRUCT END_STRUCT; BEGIN END_DATA_BLOCK", 1, 18,
                  "STRUCT without members"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : STRING[300]; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 36,
                  "outside 0..254"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a AT b : BOOL; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 27, "AT"},
        BadSource{"DATA_BLOCK DB 70000 STRUCT a : BOOL; END_STRUCT; BEGIN END_DATA_BLOCK", 1, 15,
                  "outside 0..65535"},
        BadSource{"DATA_BLOCK M 59", 1, 12, "expected DB"},
        BadSource{"DATA_BLOCK DB 59 TITLE : x", 1, 24, "expected '=' after TITLE"},
        BadSource{"DATA_BLOCK DB 59 { S7_m_c := 'true' STRUCT", 1, 18, "attribute list"},
        BadSource{"DATA_BLOCK DB 59 STRUCT a : BOOL; END_STRUCT; x", 1, 47, "expected BEGIN"},
        BadSource{"TYPE UDT 1 VAR a : BOOL; END_VAR END_TYPE", 1, 12, "expected STRUCT"},
        BadSource{"DATA_BLOCK DB 59 STRUCT \xc3\xa4 : BOOL; END_STRUCT;", 1, 25, "the byte 0xC3"}));

// STEP 7 writes a property without a value as its name and ':' alone.
TEST(ReadDeclarations, EmptyHeaderFieldsAsStep7WritesThem)
{
    // The value must end with its line: a reader that went on to the next word would take FAMILY
    // for the author and VERSION for the name.
    const ReadResult read = ReadDeclarations("DATA_BLOCK DB 59\nTITLE =\nAUTHOR : \nFAMILY :\nNAME :\n"
                                             "VERSION : 0.1\n\n\n  STRUCT\n   Ack : BOOL ;\n  END_STRUCT ;\n"
                                             "BEGIN\nEND_DATA_BLOCK\n");
    ASSERT_FALSE(read.problem) << read.problem->Text();
    ASSERT_EQ(read.source.blocks.size(), 1u);
    EXPECT_EQ(read.source.blocks[0].type.members[0].name, "Ack");
}

// Nothing to read is no problem, whereas a text that starts with anything but a declaration is
// one.
TEST(ReadDeclarations, EmptyTextHasNothing)
{
    const ReadResult read = ReadDeclarations("  // only a comment\n");
    EXPECT_FALSE(read.problem);
    EXPECT_TRUE(read.source.blocks.empty());
    EXPECT_TRUE(read.source.types.empty());
}

TEST(ReadDeclarations, NestingDeeperThanTheLimitIsRefused)
{
    std::string text = "DATA_BLOCK DB 1 STRUCT ";
    // Two levels more than the limit, and none is closed. The depth therefore has to be noticed on
    // the way down; a reader without the limit would reach the end of the text and report a
    // missing END_STRUCT, which the check of the message tells apart.
    for (int i = 0; i < s7::kMaxNesting + 2; ++i) {
        text += "a : STRUCT ";
    }
    const ReadResult read = ReadDeclarations(text);
    ASSERT_TRUE(read.problem);
    EXPECT_NE(read.problem->message.find("nested deeper"), std::string::npos) << read.problem->Text();
}

TEST(Problem, TextWithAndWithoutPosition)
{
    EXPECT_EQ((Problem{{3, 14}, "odd"}).Text(), "line 3, column 14: odd");
    EXPECT_EQ((Problem{{0, 0}, "odd"}).Text(), "odd");
}

} // namespace
} // namespace tavrino::plc
