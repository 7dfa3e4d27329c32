/*
 * Builds data block declarations in memory, lets WriteDataBlock turn them into STEP 7 or TIA
 * Portal source text and checks the result in three ways. The exact text is compared for one small
 * block; larger ones are read back with ReadDeclarations and laid out, so that input and output
 * can be compared element by element; and declarations the writer cannot express must throw.
 * BlockNameProblem is tested apart, as the check of a name for a dialect that returns its
 * objection as text.
 */
#include "plc/declaration_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/db59_declaration.h"
#include "plc/declaration.h"
#include "s7/layout.h"

namespace tavrino::plc {

// Found by argument-dependent lookup, so beside SourceDialect.
void PrintTo(SourceDialect dialect, std::ostream* out)
{
    *out << (dialect == SourceDialect::Step7 ? "step7" : "tia");
}

namespace {

using s7::DataBlockDeclaration;
using s7::ElementType;
using s7::Member;
using s7::Type;

// Sets only what the writer is tested on; the other fields of Member keep their defaults.
Member Declared(std::string name, Type type, std::string comment = {})
{
    Member member;
    member.name = std::move(name);
    member.type = std::move(type);
    member.comment = std::move(comment);
    return member;
}

// What the writer takes: elements of several sizes and spellings, an ARRAY
// of a STRUCT that holds a STRUCT, an ARRAY OF BOOL, members with a comment
// and without.
DataBlockDeclaration Station()
{
    DataBlockDeclaration block;
    block.name = {7, "Station"};
    // Sizes are mixed so that gaps arise. By the standard layout Groups starts at byte 2, after
    // the single bit of Run; each of its elements takes 10 bytes, with Count at 2 and Pos at 6
    // within it; Mode follows at 22 and Flags at 26. A writer that dropped or reordered a member
    // would move what comes after it.
    block.type = Type::Struct({
        Declared("Run", Type::Element(ElementType::Bool), "runs"),
        Declared("Groups",
                 Type::Array(1, 2,
                             Type::Struct({Declared("F01", Type::Element(ElementType::Bool), "first"),
                                           Declared("Count", Type::Element(ElementType::DInt)),
                                           Declared("Pos", Type::Struct({Declared(
                                                               "X", Type::Element(ElementType::Real))}))})),
                 "two groups"),
        Declared("Mode", Type::Element(ElementType::TimeOfDay)),
        Declared("Flags", Type::Array(0, 9, Type::Element(ElementType::Bool))),
    });
    return block;
}

// The declaration of DB59 that `tavrino-cli source` writes.
DataBlockDeclaration Db59(std::string symbol)
{
    DataBlockDeclaration block;
    block.name = {59, std::move(symbol)};
    // The members come from the program's own declaration of DB59, so the round trip covers the
    // real block and follows it when it changes.
    block.type = Type::Struct(DeclareDb59(Catalogue()).members);
    return block;
}

// The whole text is compared, blanks and empty lines included. The STEP 7 form names the block by
// number and puts the symbol into TITLE; the TIA form uses the symbol and drops the number. Member
// comments line up in one column, and a member without one ends at its semicolon with no trailing
// blanks.
TEST(WriteDataBlock, TheTextsOfBothDialects)
{
    EXPECT_EQ(WriteDataBlock(Station(), SourceDialect::Step7, "one\ntwo\n"), R"(DATA_BLOCK DB 7
TITLE =Station
//one
//two
VERSION : 0.1


  STRUCT
   Run : BOOL ;                                 // runs
   Groups : ARRAY  [1 .. 2 ] OF STRUCT          // two groups
    F01 : BOOL ;                                // first
    Count : DINT ;
    Pos : STRUCT
     X : REAL ;
    END_STRUCT ;
   END_STRUCT ;
   Mode : TIME_OF_DAY ;
   Flags : ARRAY  [0 .. 9 ] OF BOOL ;
  END_STRUCT ;
BEGIN
END_DATA_BLOCK
)");
    // The comment has no final line break here, unlike above, and still gives two lines: a break
    // at the end adds no empty // line.
    EXPECT_EQ(WriteDataBlock(Station(), SourceDialect::Tia, "one\ntwo"), R"(DATA_BLOCK "Station"
{ S7_Optimized_Access := 'FALSE' }
VERSION : 0.1
NON_RETAIN
//one
//two
   STRUCT
      Run : Bool;                               // runs
      Groups : Array[1..2] of Struct            // two groups
         F01 : Bool;                            // first
         Count : DInt;
         Pos : Struct
            X : Real;
         END_STRUCT;
      END_STRUCT;
      Mode : Time_Of_Day;
      Flags : Array[0..9] of Bool;
   END_STRUCT;


BEGIN

END_DATA_BLOCK
)");
}

// Lays a block out and returns its elements in layout order. `source` supplies the types that
// members refer to by name. If the layout fails, the check here reports it and the list stays
// empty.
std::vector<s7::Placement> Elements(const s7::SourceFile& source, const DataBlockDeclaration& block)
{
    std::vector<s7::Placement> elements;
    const s7::BlockLayoutResult laid = s7::BlockLayout::Of(source, block);
    EXPECT_TRUE(laid.layout) << laid.problem->Text();
    if (laid.layout) {
        // The placements are copied, since the layout they come from ends with this function.
        laid.layout->ForEachElement([&elements](const s7::Placement& p) { elements.push_back(p); });
    }
    return elements;
}

class WriteDataBlockRoundTrip : public testing::TestWithParam<SourceDialect> {};

// Written, read back by ReadDeclarations and laid out as a standard block:
// every element where the layout of the input puts it, with its name and
// type, and the block named as the dialect names it.
TEST_P(WriteDataBlockRoundTrip, EveryElementLiesWhereTheInputPutsIt)
{
    const SourceDialect dialect = GetParam();
    // The third symbol has a blank and a letter of two bytes. Its literal is split because a hex
    // escape takes in every hex digit that follows, and the f would otherwise become part of \xbc.
    for (const DataBlockDeclaration& block : {Station(), Db59("QXB"),
                                              Db59("Pr\xc3\xbc"
                                                   "fplatz 3")}) {
        const std::string text = WriteDataBlock(block, dialect, "a comment");
        const ReadResult read = ReadDeclarations(text);
        ASSERT_FALSE(read.problem) << read.problem->Text();
        ASSERT_EQ(read.source.blocks.size(), 1u);
        const DataBlockDeclaration& back = read.source.blocks.front();
        // Only the name the dialect writes in the DATA_BLOCK line can come back, so the other half
        // of the input's name is not compared.
        if (dialect == SourceDialect::Step7) {
            EXPECT_EQ(back.name.number, block.name.number);
        } else {
            EXPECT_EQ(back.name.symbol, block.name.symbol);
        }
        EXPECT_FALSE(back.optimizedAccess);

        // An empty source is enough for the input: the writer refuses named types, so there is
        // nothing to look up.
        const std::vector<s7::Placement> written = Elements({}, block);
        const std::vector<s7::Placement> readBack = Elements(read.source, back);
        // Has to be fatal, as the loop indexes both lists by the length of one. Paths are compared
        // first, so a shifted element is reported by its name and not just by an address.
        ASSERT_EQ(readBack.size(), written.size()) << block.name.symbol;
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(readBack[i].path, written[i].path);
            EXPECT_EQ(readBack[i].bits, written[i].bits) << written[i].path;
            EXPECT_EQ(readBack[i].address, written[i].address) << written[i].path;
            EXPECT_EQ(readBack[i].type, written[i].type) << written[i].path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, WriteDataBlockRoundTrip,
                         testing::Values(SourceDialect::Step7, SourceDialect::Tia),
                         [](const testing::TestParamInfo<SourceDialect>& info) {
                             // gtest takes only letters, digits and underscores in these names,
                             // and they have to differ from each other.
                             return info.param == SourceDialect::Step7 ? "Step7" : "Tia";
                         });

// Station as it stands is written in both dialects, so the single change each case makes to it
// must be the reason for the throw.
TEST(WriteDataBlock, RefusesWhatItDoesNotWrite)
{
    struct Case {
        std::string_view what;
        SourceDialect dialect;
        std::function<void(DataBlockDeclaration&)> change;
    };
    // The return type has to be spelled out: with plain auto deduction the lambda would return a
    // copy of Run, and the changes would never reach the block.
    const auto member = [](DataBlockDeclaration& block) -> Member& { return block.type.members.front(); };
    const std::vector<Case> cases{
        {"a STRING", SourceDialect::Tia,
         [&](DataBlockDeclaration& b) { member(b).type.kind = Type::Kind::String; }},
        {"a named type", SourceDialect::Step7,
         [&](DataBlockDeclaration& b) { member(b).type.kind = Type::Kind::Named; }},
        {"an ARRAY of ARRAYs", SourceDialect::Tia,
         [&](DataBlockDeclaration& b) {
             member(b).type = Type::Array(0, 1, Type::Array(0, 1, Type::Element(ElementType::Bool)));
         }},
        {"a name in quotes", SourceDialect::Tia,
         [&](DataBlockDeclaration& b) { member(b).name = "Motor 1"; }},
        {"a name starting with a digit", SourceDialect::Step7,
         [&](DataBlockDeclaration& b) { member(b).name = "1st"; }},
        {"a comment over two lines", SourceDialect::Step7,
         [&](DataBlockDeclaration& b) { member(b).comment = "one\r\ntwo"; }},
        {"SINT in STEP 7", SourceDialect::Step7,
         [&](DataBlockDeclaration& b) { member(b).type = Type::Element(ElementType::SInt); }},
        {"WCHAR in STEP 7", SourceDialect::Step7,
         [&](DataBlockDeclaration& b) { member(b).type = Type::Element(ElementType::WChar); }},
        {"optimized access", SourceDialect::Tia, [](DataBlockDeclaration& b) { b.optimizedAccess = true; }},
        {"a block declared by a type", SourceDialect::Step7,
         [](DataBlockDeclaration& b) { b.type.kind = Type::Kind::Named; }},
        {"neither number nor symbol", SourceDialect::Tia, [](DataBlockDeclaration& b) { b.name = {}; }},
        {"a symbol that no source takes", SourceDialect::Tia,
         [](DataBlockDeclaration& b) { b.name.symbol = "Q\"XB"; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one change cannot cause the throw expected of the
        // next.
        DataBlockDeclaration block = Station();
        c.change(block);
        EXPECT_THROW(WriteDataBlock(block, c.dialect, {}), std::invalid_argument) << c.what;
    }
    // The newer types are TIA Portal's.
    DataBlockDeclaration block = Station();
    // The same SINT member that the table expects STEP 7 to refuse, so the refusal depends on the
    // dialect and not on the type alone.
    member(block).type = Type::Element(ElementType::SInt);
    EXPECT_NE(WriteDataBlock(block, SourceDialect::Tia, {}).find("\n      Run : SInt;"), std::string::npos);
}

// An empty result means the name can be used. Lengths count characters, not bytes: 24 umlauts take
// 48 bytes and still fit STEP 7's limit of 24, and one more makes 25.
TEST(BlockNameProblem, CharactersAndLengthsOfBothDialects)
{
    std::string umlauts24;
    for (int i = 0; i < 24; ++i) {
        umlauts24 += "\xc3\xbc";
    }
    // Lengths are tested on both sides of each limit, 24 and 25 for STEP 7, 128 and 129 for TIA
    // Portal. The name with the four-byte character is 3 characters in 8 bytes. Malformed
    // sequences are refused, since their characters could not be counted.
    const std::vector<std::tuple<std::string, SourceDialect, std::string_view>> cases{
        {"QXB", SourceDialect::Step7, ""},
        {std::string(24, 'x'), SourceDialect::Step7, ""},
        {std::string(25, 'x'), SourceDialect::Step7, "has 25 characters; a STEP 7 symbol has at most 24"},
        {umlauts24, SourceDialect::Step7, ""},
        {umlauts24 + "\xc3\xbc", SourceDialect::Step7, "has 25 characters"},
        {std::string(128, 'x'), SourceDialect::Tia, ""},
        {std::string(129, 'x'), SourceDialect::Tia, "has 129 characters; TIA Portal takes at most 128"},
        {"\xf0\x9f\x98\x80 \xe2\x82\xac", SourceDialect::Step7, ""}, // four and three bytes
        {"", SourceDialect::Tia, "is empty"},
        {"Q\"XB", SourceDialect::Tia, "double quote"},
        {"Q\rXB", SourceDialect::Step7, "line break"},
        {"Q\x7fXB", SourceDialect::Tia, "control character"},
        {"\xc0\xaf", SourceDialect::Tia, "not valid UTF-8"},         // overlong
        {"\xe0\x80\xaf", SourceDialect::Tia, "not valid UTF-8"},     // overlong
        {"\xed\xa0\x80", SourceDialect::Tia, "not valid UTF-8"},     // surrogate
        {"\xf4\x90\x80\x80", SourceDialect::Tia, "not valid UTF-8"}, // beyond U+10FFFF
        {"Q\xe2\x82", SourceDialect::Tia, "not valid UTF-8"},        // cut short
        {"\x80Q", SourceDialect::Tia, "not valid UTF-8"},            // a stray continuation
        {"Q\xc3(", SourceDialect::Tia, "not valid UTF-8"},           // no continuation
    };
    for (const auto& [name, dialect, problem] : cases) {
        const std::string found = BlockNameProblem(name, dialect);
        // The empty case needs a branch of its own: find with an empty string succeeds at position
        // 0 in any text, so the check below would accept every objection to a good name.
        if (problem.empty()) {
            EXPECT_EQ(found, "") << name;
        } else {
            EXPECT_NE(found.find(problem), std::string::npos) << name << ": " << found;
        }
    }
}

} // namespace
} // namespace tavrino::plc
