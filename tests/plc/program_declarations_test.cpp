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
// file, and a declaration that cannot be read but is not needed costs no
// note.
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
    EXPECT_EQ(declarations.Notes(), std::vector<std::string>{});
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

// An instance data block takes its layout from the interface of its FB
// among the files, named by number or symbol: IN, OUT, IN_OUT and static
// each from an even byte, an IN_OUT STRUCT as its 6-byte pointer, VAR_TEMP
// no part of it. STEP 7's empty header fields are no problem, and DB 59
// is found by its number when no symbol is given.
TEST(ProgramDeclarations, InstanceDataBlocksAreLaidOutFromTheirFunctionBlock)
{
    const std::string interface =
        "\nTITLE =\nAUTHOR : \nFAMILY :\nNAME : Panel\nVERSION : 0.1\n"
        "VAR_INPUT\n  Start : BOOL;\nEND_VAR\nVAR_OUTPUT\n  Done : BOOL;\n  Count : INT;\nEND_VAR\n"
        "VAR_IN_OUT\n  Data : STRUCT a : INT; END_STRUCT;\nEND_VAR\n"
        "VAR\n  Fault : ARRAY [1..16] OF BOOL;\n  Status : WORD;\nEND_VAR\n"
        "VAR_TEMP\n  t : IEC_TIMER;\nEND_VAR\nBEGIN\nNETWORK\nU #Start\nEND_FUNCTION_BLOCK\n";
    struct Case {
        std::string functionBlock;
        std::string dataBlock;
        std::string symbol;
    };
    for (const Case& c : std::vector<Case>{
             {"FUNCTION_BLOCK FB 12" + interface,
              "DATA_BLOCK DB 59\nTITLE =\nAUTHOR : \nVERSION : 0.1\n  FB 12\nBEGIN\n  Start := TRUE;\n"
              "END_DATA_BLOCK\n",
              ""},
             {"FUNCTION_BLOCK \"Panel_FB\"\n{ S7_Optimized_Access := 'FALSE' }" + interface,
              "DATA_BLOCK \"QXB\"\n{ S7_Optimized_Access := 'FALSE' }\nVERSION : "
              "0.1\nNON_RETAIN\n\"Panel_FB\"\n"
              "BEGIN\nEND_DATA_BLOCK\n",
              "QXB"},
         }) {
        ProgramDeclarations declarations;
        std::istringstream code(c.functionBlock);
        std::istringstream block(c.dataBlock);
        declarations.Read("fb.awl", code);
        declarations.Read("db59.db", block);
        const SymbolResolver members = declarations.Db59Members(c.symbol);
        EXPECT_EQ(declarations.Notes(), std::vector<std::string>{}) << c.dataBlock;
        EXPECT_EQ(Resolve(members, "Start").address, s7::MakeAddress(s7::Width::Bit, 0, 0));
        EXPECT_EQ(Resolve(members, "Done").address, s7::MakeAddress(s7::Width::Bit, 2, 0));
        EXPECT_EQ(Resolve(members, "Count").address, s7::MakeAddress(s7::Width::Word, 4, 0));
        EXPECT_FALSE(Resolve(members, "Data.a").address);
        EXPECT_EQ(Resolve(members, "Fault[3]").address, s7::MakeAddress(s7::Width::Bit, 12, 2));
        EXPECT_EQ(Resolve(members, "Status").address, s7::MakeAddress(s7::Width::Word, 14, 0));
        EXPECT_FALSE(Resolve(members, "t").address);
    }
}

// Only the declaration of DB59 is noted, and what the note says is what
// went wrong.
TEST(ProgramDeclarations, NotesNameOnlyWhatKeepsDb59FromBeingLaidOut)
{
    const std::string unreadable60 =
        "DATA_BLOCK DB 60\nSTRUCT\n  t : IEC_TIMER;\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n";
    const std::string readable59 =
        "DATA_BLOCK DB 59\nSTRUCT\n  Ack : BOOL;\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n";
    const std::string unreadable59 =
        "FUNCTION FC 1 : VOID\nBEGIN\nEND_FUNCTION\nDATA_BLOCK DB 59\nAUTHOR : \nSTRUCT\n  t : IEC_TIMER;\n"
        "END_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n";
    struct Case {
        std::string source;
        std::string symbol;
        std::vector<std::string> notes;
    };
    for (const Case& c : std::vector<Case>{
             {unreadable60, "", {}},
             {unreadable60 + readable59, "Panel", {}},
             {unreadable60 + unreadable59,
              "Panel",
              {"the declaration of DB59 cannot be read: x.awl: line 13, column 7: data type IEC_TIMER is not "
               "supported; its members are listed as unresolved"}},
             {unreadable59,
              "",
              {"the declaration of DB59 cannot be read: x.awl: line 7, column 7: data type "
               "IEC_TIMER is not supported; its members are listed as unresolved"}},
             // UDT 5 is no FB 5.
             {"FUNCTION_BLOCK FB 5\nVAR\n  x : BOOL;\nEND_VAR\nBEGIN\nEND_FUNCTION_BLOCK\n"
              "DATA_BLOCK DB 59 UDT 5\nBEGIN\nEND_DATA_BLOCK\n",
              "",
              {"the declaration of DB 59 cannot be laid out: line 7, column 18: type UDT 5 is not declared "
               "in "
               "this source; its members are listed as unresolved"}},
             {"DATA_BLOCK DB 59\nFB 13\nBEGIN\nEND_DATA_BLOCK\n",
              "",
              {"the declaration of DB 59 cannot be laid out: it is the instance of FB 13, which is not "
               "declared among the files; its members are listed as unresolved"}},
         }) {
        ProgramDeclarations declarations;
        std::istringstream in(c.source);
        declarations.Read("x.awl", in);
        declarations.Db59Members(c.symbol);
        EXPECT_EQ(declarations.Notes(), c.notes) << c.source;
    }
}

} // namespace
} // namespace tavrino::plc
