#include "s7/layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "plc/declaration.h"
#include "tests/s7/path_at.h"

namespace tavrino::plc {
namespace {

using s7::Alignment;
using s7::BitSpan;
using s7::BlockLayout;
using s7::BlockLayoutResult;
using s7::DataAddress;
using s7::ElementType;
using s7::MemberCursor;
using s7::Placement;
using s7::ResolveResult;
using s7::SizeOf;
using s7::SourceFile;
using s7::Type;
using s7::TypeSizeResult;
using s7::Width;

// The message of a resolution's problem, empty when it has none.
std::string Message(const ResolveResult& resolved)
{
    return resolved.problem ? resolved.problem->message : std::string();
}

// The layout of the first data block of `text`; fails the test when there
// is none.
BlockLayout LayOut(std::string_view text)
{
    const ReadResult read = ReadDeclarations(text);
    EXPECT_FALSE(read.problem) << read.problem->Text();
    EXPECT_FALSE(read.source.blocks.empty());
    if (read.problem || read.source.blocks.empty()) {
        throw std::runtime_error("no block");
    }
    BlockLayoutResult result = BlockLayout::Of(read.source, read.source.blocks.front());
    EXPECT_TRUE(result.layout) << result.problem->Text();
    if (!result.layout) {
        throw std::runtime_error("no layout");
    }
    return *result.layout;
}

std::string Block(std::string_view members, std::string_view types = {})
{
    return std::string(types) + "\nDATA_BLOCK DB 1\nSTRUCT\n" + std::string(members) +
           "\nEND_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n";
}

// A declaration, the address of each path in it as the rules of
// S7-300/400 standard blocks place it, and the block's length.
struct Case {
    std::string_view name;
    std::string_view types;
    std::string_view members;
    std::vector<std::pair<std::string_view, std::string_view>> addresses; // path, STEP 7 address
    std::int64_t bytes;
};

std::string AddressOf(const Placement& placement)
{
    if (placement.address) {
        return AddressText(*placement.address).substr(5); // without "DB59."
    }
    return "bits " + std::to_string(placement.bits.first) + ".." + std::to_string(placement.bits.end);
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.members;
}

class LayoutRules : public testing::TestWithParam<Case> {};

TEST_P(LayoutRules, PlacesEveryMember)
{
    const Case& c = GetParam();
    const BlockLayout layout = LayOut(Block(c.members, c.types));
    for (const auto& [path, address] : c.addresses) {
        const ResolveResult resolved = layout.Resolve(path);
        ASSERT_TRUE(resolved.placement) << path << ": " << Message(resolved);
        EXPECT_EQ(AddressOf(*resolved.placement), address) << path;
    }
    EXPECT_EQ(layout.Bytes(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutRules,
    testing::Values(
        Case{"BoolsPackAndAByteEndsThem",
             {},
             "a : BOOL; b : BOOL; c : BYTE; d : BOOL;",
             {{"a", "DBX0.0"}, {"b", "DBX0.1"}, {"c", "DBB1"}, {"d", "DBX2.0"}},
             4},
        Case{"NinthBoolGoesOnInTheNextByte",
             {},
             "b1:BOOL; b2:BOOL; b3:BOOL; b4:BOOL; b5:BOOL; b6:BOOL; b7:BOOL; b8:BOOL; b9:BOOL; x : BYTE;",
             {{"b8", "DBX0.7"}, {"b9", "DBX1.0"}, {"x", "DBB2"}},
             4},
        Case{"BoolAfterWordStartsANewByte",
             {},
             "w : WORD; x : BOOL; y : BOOL;",
             {{"w", "DBW0"}, {"x", "DBX2.0"}, {"y", "DBX2.1"}},
             4},
        Case{"WordAfterByteGoesToEvenByte",
             {},
             "b : BYTE; w : INT; c : CHAR; d : DINT;",
             {{"b", "DBB0"}, {"w", "DBW2"}, {"c", "DBB4"}, {"d", "DBD6"}},
             10},
        Case{"ByteAfterBoolsTakesTheNextWholeByte",
             {},
             "x : BOOL; b : BYTE; c : BYTE; r : REAL;",
             {{"x", "DBX0.0"}, {"b", "DBB1"}, {"c", "DBB2"}, {"r", "DBD4"}},
             8},
        Case{"StructStartsAndEndsAtEvenBytes",
             {},
             "x : BOOL; s : STRUCT a : BOOL; END_STRUCT; y : BOOL; b : BYTE; t : STRUCT c : BYTE; "
             "END_STRUCT; d : BYTE;",
             {{"x", "DBX0.0"},
              {"s.a", "DBX2.0"},
              {"s", "bits 16..32"},
              {"y", "DBX4.0"},
              {"b", "DBB5"},
              {"t.c", "DBB6"},
              {"d", "DBB8"}},
             10},
        Case{"BoolArrayPacksItsElements",
             {},
             "x : BYTE; a : ARRAY [1..10] OF BOOL; y : BOOL;",
             {{"a[1]", "DBX2.0"},
              {"a[8]", "DBX2.7"},
              {"a[9]", "DBX3.0"},
              {"a[10]", "DBX3.1"},
              {"y", "DBX4.0"}},
             6},
        Case{"ByteArrayOfOddLengthEndsAtEvenByte",
             {},
             "a : ARRAY [0..2] OF BYTE; b : BYTE;",
             {{"a[0]", "DBB0"}, {"a[2]", "DBB2"}, {"b", "DBB4"}},
             6},
        Case{"ArrayOfStructPutsEachElementAtEvenByte",
             {},
             "g : ARRAY [1..3] OF STRUCT a : BOOL; b : BYTE; c : BYTE; END_STRUCT; z : BOOL;",
             {{"g[1].a", "DBX0.0"},
              {"g[1].c", "DBB2"},
              {"g[2].a", "DBX4.0"},
              {"g[3].b", "DBB9"},
              {"z", "DBX12.0"}},
             14},
        Case{"NegativeBounds",
             {},
             "a : ARRAY [-2..2] OF INT;",
             {{"a[-2]", "DBW0"}, {"a[0]", "DBW4"}, {"a[2]", "DBW8"}},
             10},
        Case{"UserDefinedTypeByNumber",
             "TYPE UDT 1\nSTRUCT\n a : BOOL;\n w : WORD;\nEND_STRUCT;\nEND_TYPE",
             "x : BOOL; u : UDT 1; v : ARRAY [0..1] OF UDT 1;",
             {{"u.a", "DBX2.0"}, {"u.w", "DBW4"}, {"v[1].w", "DBW12"}, {"u", "bits 16..48"}},
             14},
        Case{"UserDefinedTypeByName",
             "TYPE \"Pair\" VERSION : 0.1 STRUCT \"Left\" : Byte; Right : Byte; END_STRUCT; END_TYPE",
             "b : BOOL; p : \"Pair\";",
             {{"p.left", "DBB2"}, {"p.\"Right\"", "DBB3"}},
             4},
        Case{"StringTakesItsLengthAndTwoBytes",
             {},
             "b : BYTE; s : STRING [5]; c : BYTE;",
             {{"b", "DBB0"}, {"s", "bits 16..72"}, {"c", "DBB10"}},
             12},
        Case{"DateAndTimeAndLongTypes",
             {},
             "b : BYTE; t : DATE_AND_TIME; c : BYTE; r : LREAL; x : BOOL; d : S5TIME; e : TIME_OF_DAY;",
             {{"b", "DBB0"},
              {"t", "bits 16..80"},
              {"c", "DBB10"},
              {"r", "bits 96..160"},
              {"x", "DBX20.0"},
              {"d", "DBW22"},
              {"e", "DBD24"}},
             28},
        Case{"NestedStructsEachEndAtEvenBytes",
             {},
             "o : STRUCT i : STRUCT x : BOOL; END_STRUCT; j : BYTE; END_STRUCT; k : BOOL;",
             {{"o.i.x", "DBX0.0"}, {"o.j", "DBB2"}, {"k", "DBX4.0"}},
             6}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

constexpr std::string_view kGroups = R"(DATA_BLOCK DB 59
STRUCT
 Head : ARRAY [0..129] OF BYTE;
 Endlagen : STRUCT
  Gruppe : ARRAY [1..16] OF STRUCT
   F01_Minus : BOOL; F01_Plus : BOOL; F02_Minus : BOOL; F02_Plus : BOOL;
   F03_Minus : BOOL; F03_Plus : BOOL; F04_Minus : BOOL; F04_Plus : BOOL;
   F05_Minus : BOOL; F05_Plus : BOOL; F06_Minus : BOOL; F06_Plus : BOOL;
   F07_Minus : BOOL; F07_Plus : BOOL; F08_Minus : BOOL; F08_Plus : BOOL;
   Rest : ARRAY [1..16] OF BOOL;
  END_STRUCT;
 END_STRUCT;
 Wort : WORD;
END_STRUCT;
BEGIN
END_DATA_BLOCK
)";

TEST(Resolve, NamesInAnyCaseQuotedOrWithBlanks)
{
    const BlockLayout layout = LayOut(kGroups);
    for (const std::string_view path :
         {"Endlagen.Gruppe[3].F03_Minus", "endlagen.GRUPPE[3].f03_minus",
          "\"Endlagen\".Gruppe[ 3 ].\"F03_Minus\"", "  Endlagen . Gruppe [3] . F03_Minus "}) {
        const ResolveResult resolved = layout.Resolve(path);
        ASSERT_TRUE(resolved.placement) << path << ": " << Message(resolved);
        EXPECT_EQ(resolved.placement->path, "Endlagen.Gruppe[3].F03_Minus");
        EXPECT_EQ(resolved.placement->address, (DataAddress{Width::Bit, 138, 4})) << path;
        EXPECT_EQ(resolved.placement->type, "BOOL");
    }
    const ResolveResult group = layout.Resolve("Endlagen.Gruppe[16]");
    ASSERT_TRUE(group.placement);
    EXPECT_FALSE(group.placement->address);
    EXPECT_EQ(group.placement->bits, (BitSpan{190 * 8, 194 * 8}));
    EXPECT_EQ(group.placement->type, "STRUCT");
    EXPECT_EQ(layout.Resolve("Endlagen.Gruppe").placement->type, "ARRAY [1..16] OF STRUCT");
    EXPECT_EQ(layout.Resolve("Wort").placement->address, (DataAddress{Width::Word, 194, 0}));
    EXPECT_EQ(layout.Bytes(), 196);
}

TEST(Resolve, NamesThatAreNotPlainStayQuoted)
{
    const BlockLayout layout = LayOut(R"(TYPE "Motor" STRUCT "On" : Bool; "2nd" : Bool; END_STRUCT; END_TYPE
DATA_BLOCK "QXB" VAR "Motor 1" : "Motor"; END_VAR BEGIN END_DATA_BLOCK)");
    const ResolveResult resolved = layout.Resolve(R"("motor 1".on)");
    ASSERT_TRUE(resolved.placement) << Message(resolved);
    EXPECT_EQ(resolved.placement->path, R"("Motor 1".On)");
    EXPECT_EQ(PathAt(layout, {Width::Bit, 0, 1}), R"("Motor 1"."2nd")");
    EXPECT_EQ(layout.Resolve(R"("Motor 1")").placement->type, R"("Motor")");
}

TEST(Resolve, SaysWhyAPathCannotBeResolved)
{
    const BlockLayout layout = LayOut(kGroups);
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"", "the member path is empty"},
        {"Endlage", "the block has no member Endlage"},
        {"Endlagen.Gruppen[1]", "Endlagen has no member Gruppen"},
        {"Endlagen.Gruppe[17].F01_Plus", "index 17 is outside the bounds 1..16 of Endlagen.Gruppe"},
        {"Endlagen.Gruppe[#i].F01_Plus", "index '#i' is not a whole number"},
        {"Endlagen.Gruppe[1,2]", "Endlagen.Gruppe takes one index, not several"},
        {"Endlagen[1]", "Endlagen is STRUCT, which takes no index"},
        {"Wort.Hi", "Wort is WORD, which has no member Hi"},
        {"Endlagen.", "a name is missing at the end"},
        {"Endlagen.Gruppe[1", "expected ']' after the index of Endlagen.Gruppe"},
        {"Endlagen Gruppe", "expected '.' or '[' after Endlagen at 'Gruppe'"},
        {"\"Endlagen", "a quoted name is not closed"},
        {"Endlagen.Gruppe[2]..F01_Plus", "expected a name at '.F01_Plus'"},
    };
    for (const auto& [path, error] : cases) {
        const ResolveResult resolved = layout.Resolve(path);
        EXPECT_FALSE(resolved.placement) << path;
        EXPECT_NE(Message(resolved).find(error), std::string::npos) << path << ": " << Message(resolved);
    }
}

TEST(PathAt, FindsTheElementAtExactlyThatAddress)
{
    const BlockLayout layout = LayOut(kGroups);
    EXPECT_EQ(PathAt(layout, {Width::Bit, 138, 4}), "Endlagen.Gruppe[3].F03_Minus");
    EXPECT_EQ(PathAt(layout, {Width::Bit, 130, 0}), "Endlagen.Gruppe[1].F01_Minus");
    EXPECT_EQ(PathAt(layout, {Width::Bit, 193, 7}), "Endlagen.Gruppe[16].Rest[16]");
    EXPECT_EQ(PathAt(layout, {Width::Byte, 129, 0}), "Head[129]");
    EXPECT_EQ(PathAt(layout, {Width::Word, 194, 0}), "Wort");
    EXPECT_FALSE(PathAt(layout, {Width::Byte, 194, 0})); // half of Wort
    EXPECT_FALSE(PathAt(layout, {Width::Word, 0, 0}));   // two elements of Head
    EXPECT_FALSE(PathAt(layout, {Width::Bit, 196, 0}));  // beyond the block
}

TEST(ForEachElement, VisitsEveryElementInAddressOrderWithoutOverlap)
{
    const BlockLayout layout = LayOut(kGroups);
    std::vector<Placement> elements;
    layout.ForEachElement([&elements](const Placement& p) { elements.push_back(p); });
    ASSERT_EQ(elements.size(), 130u + 16 * 32 + 1);
    EXPECT_EQ(elements[130].path, "Endlagen.Gruppe[1].F01_Minus");
    EXPECT_EQ(elements.back().path, "Wort");
    for (std::size_t i = 1; i < elements.size(); ++i) {
        EXPECT_LE(elements[i - 1].bits.end, elements[i].bits.first) << elements[i].path;
        EXPECT_EQ(layout.Resolve(elements[i].path).placement->bits, elements[i].bits);
    }
}

TEST(BlockLayout, SaysWhyABlockHasNoLayout)
{
    const std::vector<std::pair<std::string, std::string_view>> cases{
        {"DATA_BLOCK \"A\" { S7_Optimized_Access := 'TRUE' } VAR x : Bool; END_VAR BEGIN END_DATA_BLOCK",
         "has optimized access"},
        {Block("u : UDT 9;"), "type UDT 9 is not declared in this source"},
        {Block("u : \"Motor\";"), "type \"Motor\" is not declared in this source"},
        {Block("u : UDT 1;", "TYPE UDT 1 STRUCT v : UDT 2; END_STRUCT; END_TYPE TYPE UDT 2 STRUCT w : UDT 1; "
                             "END_STRUCT; END_TYPE"),
         "contains itself"},
        {Block("a : BOOL; A : BYTE;"), "member A is declared twice"},
        {Block("a : ARRAY [0..32767] OF DWORD;"), "larger than 64 KiB"},
        {Block("a : ARRAY [0..10000] OF DWORD; b : ARRAY [0..10000] OF DWORD;"), "larger than 64 KiB"},
    };
    for (const auto& [text, error] : cases) {
        const ReadResult read = ReadDeclarations(text);
        ASSERT_FALSE(read.problem) << read.problem->Text();
        const BlockLayoutResult result = BlockLayout::Of(read.source, read.source.blocks.front());
        ASSERT_TRUE(result.problem) << text;
        EXPECT_NE(result.problem->message.find(error), std::string::npos) << result.problem->Text();
    }
}

TEST(MemberCursor, PlacesByAlignment)
{
    MemberCursor cursor;
    EXPECT_EQ(cursor.Place(Alignment::Bit, 1), 0);
    EXPECT_TRUE(cursor.InBoolRun());
    EXPECT_EQ(cursor.Place(Alignment::Bit, 1), 1);
    EXPECT_EQ(cursor.Place(Alignment::Byte, 8), 8);
    EXPECT_FALSE(cursor.InBoolRun());
    EXPECT_EQ(cursor.Place(Alignment::Bit, 1), 16);
    EXPECT_EQ(cursor.Place(Alignment::Word, 16), 32);
    EXPECT_EQ(cursor.Next(), 48);
    EXPECT_EQ(cursor.Place(Alignment::Byte, 8), 48);
    EXPECT_EQ(cursor.End(), 64);
}

TEST(SizeOf, TypesAlone)
{
    const SourceFile none;
    EXPECT_EQ(SizeOf(Type::Element(ElementType::Bool), none).size.bits, 1);
    EXPECT_EQ(SizeOf(Type::Element(ElementType::Bool), none).size.alignment, Alignment::Bit);
    EXPECT_EQ(SizeOf(Type::Array(1, 8, Type::Element(ElementType::Bool)), none).size.bits, 16);
    EXPECT_EQ(SizeOf(Type::Array(1, 3, Type::Element(ElementType::Byte)), none).size.bits, 32);
    Type named;
    named.kind = Type::Kind::Named;
    named.reference.number = 5;
    const TypeSizeResult unknown = SizeOf(named, none);
    EXPECT_TRUE(unknown.problem);
}

} // namespace
} // namespace tavrino::plc
