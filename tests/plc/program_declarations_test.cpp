#include "plc/program_declarations.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavrino::plc {
namespace {

std::string Sections(const std::string& source)
{
    std::istringstream in(source);
    return DeclarationSections(in);
}

// Only the declarations are kept, each line where it stood; the framing
// words in any case, after blanks or tabs, and only as whole words.
TEST(DeclarationSections, KeepTheBlocksAndTypesInTheirLines)
{
    EXPECT_EQ(Sections("FUNCTION FC 1 : VOID\r\nBEGIN\r\nL DB59.DBW 79\r\nEND_FUNCTION\r\n"), "");
    EXPECT_EQ(Sections("NETWORK\n"
                       "  type \"Lamp\"\n"
                       "STRUCT On : BOOL; END_STRUCT;\n"
                       "\tEnd_Type\n"
                       "L DB59.DBW 79\n"
                       "TYPES_X\n"
                       "Data_Block DB 59\n"
                       "END_TYPE\n"
                       "END_DATA_BLOCK\n"
                       "U M 1.0\n"),
              "\n"
              "  type \"Lamp\"\n"
              "STRUCT On : BOOL; END_STRUCT;\n"
              "\tEnd_Type\n"
              "\n"
              "\n"
              "Data_Block DB 59\n"
              "END_TYPE\n"
              "END_DATA_BLOCK\n"
              "\n");
}

SymbolResolution Resolve(const SymbolResolver& resolver, std::string_view path)
{
    EXPECT_TRUE(resolver);
    return resolver ? resolver(path) : SymbolResolution{};
}

// The block named by the symbol wins over DB 59, its type may stand in any
// file, and a file whose declaration cannot be read is named with the line
// of the problem in that file.
TEST(ProgramDeclarations, PlaceTheMembersOfTheSymbolAcrossFiles)
{
    ProgramDeclarations declarations;
    std::istringstream numbered(
        "DATA_BLOCK DB 59\nSTRUCT\n  Other : WORD;\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n");
    std::istringstream broken(
        "FUNCTION FC 2 : VOID\nBEGIN\nEND_FUNCTION\nTYPE \"Bad\"\nSTRUCT\n  x : NOTATYPE;\n"
        "END_STRUCT;\nEND_TYPE\n");
    std::istringstream named("DATA_BLOCK \"Panel\"\nSTRUCT\n  Head : ARRAY [0..77] OF BYTE;\n  Ack : BOOL;\n"
                             "  Status : ARRAY [1..8] OF \"Lamp\";\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n");
    std::istringstream type(
        "TYPE \"Lamp\"\nSTRUCT\n  Minus : BOOL;\n  Plus : BOOL;\nEND_STRUCT;\nEND_TYPE\n");
    declarations.Read("db59.awl", numbered);
    declarations.Read("bad.udt", broken);
    declarations.Read("panel.db", named);
    declarations.Read("lamp.udt", type);
    const SymbolResolver members = declarations.Db59Members("PANEL");

    EXPECT_EQ(Resolve(members, "Ack").address, s7::MakeAddress(s7::Width::Bit, 78, 0));
    EXPECT_EQ(Resolve(members, "Status[2].Plus").address, s7::MakeAddress(s7::Width::Bit, 82, 1));
    const SymbolResolution array = Resolve(members, "Status");
    ASSERT_TRUE(array.problem);
    EXPECT_EQ(array.problem->message,
              "Status is ARRAY [1..8] OF \"Lamp\", not a bit, byte, word or double word");
    const SymbolResolution other = Resolve(members, "Other");
    EXPECT_FALSE(other.address);
    ASSERT_TRUE(other.problem);
    EXPECT_EQ(other.problem->message, "the block has no member Other");
    ASSERT_EQ(declarations.Notes().size(), 1u);
    EXPECT_TRUE(declarations.Notes()[0].starts_with("bad.udt: line 6, column ")) << declarations.Notes()[0];
    EXPECT_TRUE(declarations.Notes()[0].ends_with("; its declarations are not read"));
}

TEST(ProgramDeclarations, WithoutTheBlockOrItsTypesTheMembersStayUnresolved)
{
    ProgramDeclarations none;
    EXPECT_FALSE(none.Db59Members("Panel"));
    EXPECT_EQ(none.Notes(), (std::vector<std::string>{"no declaration of DB59 (\"Panel\" or DB 59) among the "
                                                      "files; its members are listed as unresolved"}));

    ProgramDeclarations withoutType;
    std::istringstream block(
        "DATA_BLOCK DB 59\nSTRUCT\n  Status : \"Lamp\";\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n");
    withoutType.Read("db59.awl", block);
    EXPECT_FALSE(withoutType.Db59Members("Panel"));
    ASSERT_EQ(withoutType.Notes().size(), 1u);
    EXPECT_TRUE(withoutType.Notes()[0].starts_with("the declaration of DB 59 cannot be laid out: "))
        << withoutType.Notes()[0];
}

} // namespace
} // namespace tavrino::plc
