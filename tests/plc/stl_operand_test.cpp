// The STL operand parser: a table of operand texts and what each is as far
// as DB59 is concerned, written as one short text per operand.
#include "plc/stl_operand.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavrino::plc {
namespace {

using Kind = StlOperand::Kind;

// "W79" for DB59.DBW79: the size letter and the numbers.
std::string Place(const s7::DataAddress& address)
{
    // AddressText() writes "DB59.DBW79" and the first seven characters are cut off. The block is
    // not taken from this text; Describe() prints o.block instead, which is how an access of an
    // unknown block can read "Full X1.0".
    return s7::AddressText(address).substr(std::string_view("DB59.DB").size());
}

std::string KindName(Kind kind)
{
    // There is no default, so a compiler that checks switches over enums can point out a kind
    // added later. The "?" below is for a value that is none of these.
    switch (kind) {
    case Kind::None:
        return "None";
    case Kind::Other:
        return "Other";
    case Kind::OtherBlock:
        return "OtherBlock";
    case Kind::Full:
        return "Full";
    case Kind::Short:
        return "Short";
    case Kind::Indirect:
        return "Indirect";
    case Kind::CrossArea:
        return "CrossArea";
    case Kind::Block:
        return "Block";
    case Kind::Symbol:
        return "Symbol";
    case Kind::Malformed:
        return "Malformed";
    }
    return "?";
}

// "Short DI W79", "Full DB59 X130.0", "Malformed via DB", "Other pointer DI W4".
std::string Describe(const StlOperand& o)
{
    std::string text = KindName(o.kind);
    const std::string reg = o.reg == s7::BlockRegister::Di ? "DI" : "DB";
    // These kinds depend on a register, so it is named even when it is DB. In the tables "via"
    // stands just with Malformed operands; a Short, Indirect or Block operand that had viaRegister
    // set would print it too and fail.
    if (o.kind == Kind::Short || o.kind == Kind::Indirect || o.kind == Kind::Block ||
        (o.kind == Kind::Malformed && o.viaRegister)) {
        text += (o.viaRegister ? " via " : " ") + reg;
    } else if (o.reg == s7::BlockRegister::Di) {
        // For the other kinds DB is left out, and DI is printed because it matters: "DI 59 x" is
        // malformed but still tells which register it would have changed.
        text += " DI";
    }
    // The number is printed apart from the register, so "DI 60" reads "Block DI DB60": block 60,
    // opened in DI.
    if (o.block) {
        text += " DB" + std::to_string(*o.block);
    }
    if (o.kind == Kind::Full || o.kind == Kind::Short) {
        text += ' ' + Place(o.address);
    }
    // The place of these is known only at run time, which leaves just the width to show.
    // "[AR2,P#0.0]" names no width and stands for a bit, X.
    if (o.kind == Kind::Indirect || o.kind == Kind::CrossArea) {
        text += ' ';
        text += s7::SizeLetter(o.width);
    }
    if (o.path) {
        text += ' ' + o.path->text;
    }
    if (o.namesPanel) {
        text += " names DB59";
    }
    // The pointer in brackets is an access of its own. It shows its block number if it has one, as
    // in "T [DB59.DBW 4]", and otherwise the register it is read through, as DI in "MW [DIW 4]".
    if (o.pointerInDb) {
        text += " pointer ";
        text += o.pointerBlock                          ? "DB" + std::to_string(*o.pointerBlock)
                : o.pointerReg == s7::BlockRegister::Di ? "DI"
                                                        : "DB";
        text += ' ' + Place(o.pointerAddress);
    }
    return text;
}

struct Case {
    std::string_view operand;
    std::string_view expected;
};

void ExpectOperands(std::initializer_list<Case> cases)
{
    // "Panel" is passed as the symbol of DB59 for every case. That is why "\"panel\".DBD 1006", in
    // another case, gives block 59, while "\"Other\"" has no number.
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(ReadStlOperand(c.operand, "Panel")), c.expected) << c.operand;
    }
}

TEST(StlOperand, AccessesOfADataBlockFullyQualifiedOrThroughARegister)
{
    // Blanks, a leading "%" and zeros before the number change nothing: "%db 059 . dbw 79" is
    // DB59.DBW79. Blanks inside an index are dropped from the path as well.
    ExpectOperands({
        {"DB59.DBX 130.0", "Full DB59 X130.0"},
        {"%db 059 . dbw 79", "Full DB59 W79"},
        {"\"panel\".DBD 1006", "Full DB59 D1006"},
        // Known only by a symbol that is not DB59's: the block is unknown.
        {"\"Other\".DBX 1.0", "Full X1.0"},
        {"DBX 130.0", "Short DB X130.0"},
        {"DIW 79", "Short DI W79"},
        {"dib79", "Short DI B79"},
        {"DIW [MD 10]", "Indirect DI W"},
        {"DBD [DBD 10]", "Indirect DB D pointer DB D10"},
        {"W [AR1,P#0.0]", "CrossArea W"},
        {"[AR2,P#0.0]", "CrossArea X"},
        {"\"Panel\".Status.Fault[ 3 ]", "Symbol Status.Fault[3]"},
        {"DB59.\"Setup line\"", "Symbol \"Setup line\""},
    });
}

TEST(StlOperand, BlocksAndWhatReachesNoDataBlock)
{
    // OtherBlock covers what opens a block that cannot be told from the text: a foreign symbol, a
    // parameter or an indirect open.
    ExpectOperands({
        {"DB 59", "Block DB DB59"},
        {"DI 60", "Block DI DB60"},
        {"\"Panel\"", "Block DB DB59"},
        {"\"Other\"", "OtherBlock"},
        {"#Block", "OtherBlock"},
        {"DB [MW 10]", "OtherBlock"},
        {"", "None"},
        {"MW 10", "Other"},
        {"M001", "Other"},
        {"DBNO", "Other"},
        {"W#16#FF", "Other"},
        {"P#DB59.DBX 0.0", "Other"},
        {"DB60.Status", "Other"},
        // The pointer of a memory-indirect operand is read from the DB.
        {"MW [DIW 4]", "Other pointer DI W4"},
        {"T [DB59.DBW 4]", "Other pointer DB59 W4"},
    });
}

TEST(StlOperand, MalformedOperandsKeepWhatMayReachDb59)
{
    ExpectOperands({
        // Through a register, which may hold DB59.
        {"DBX", "Malformed via DB"},
        {"DIW [MD 10", "Malformed via DI"},
        {"DBX 130.0 x", "Malformed via DB"},
        {"DIW [MD 10] x", "Malformed via DI"},
        {"DBX 1.8", "Malformed via DB"},
        {"DI", "Malformed via DI"},
        // Naming DB59.
        {"DB59.DBX 1.8", "Malformed names DB59"},
        {"DB59.DBX 1.0 y", "Malformed names DB59"},
        {"DB59.", "Malformed names DB59"},
        {"\"Panel\".DW[1", "Malformed names DB59"},
        {"DB60.DBX 1.8", "Malformed"},
        // AUF DI 59 x leaves the DI register unknown.
        {"DI 59 x", "Malformed DI"},
    });
}

TEST(StlOperand, ShortOperandsInTextThatIsNoStatement)
{
    struct ShortCase {
        std::string_view text;
        bool db;
        bool di;
    };
    // The operand must be a whole word with a size letter: "MDBW 10" and "DBWx 1" fail at one end
    // or the other, and "DB 59" and "DIY 3" lack the letter. A number is not needed, as "DBD"
    // shows.
    for (const ShortCase& c : std::initializer_list<ShortCase>{
             {"foo DBW 10", true, false},
             {"foo dbx1.0", true, false},
             {"x := DIB7", false, true},
             {"DBD", true, false},
             {"MDBW 10", false, false},
             {"DBWx 1", false, false},
             {"DB 59", false, false},
             {"DIY 3", false, false},
         }) {
        // Both registers are asked for each text, so a DI operand that also counted for DB would
        // be noticed.
        EXPECT_EQ(HoldsShortOperand(c.text, s7::BlockRegister::Db), c.db) << c.text;
        EXPECT_EQ(HoldsShortOperand(c.text, s7::BlockRegister::Di), c.di) << c.text;
    }
}

} // namespace
} // namespace tavrino::plc
