/*
 * Pins down how textual S7 addresses of data block DB59 are read and written. Two parameterized
 * suites feed ParseDataBlockAddress one table row at a time: accepted rows compare the resulting
 * width, byte and bit, rejected rows compare the error text. The plain tests at the end cover what
 * the tables leave out: the otherArea flag that separates a foreign address from a malformed one,
 * the StartsWithAreaName check on the beginning of a text, and AddressText, which turns an address
 * back into text.
 */
#include "cli/address_dialect.h"

#include <gtest/gtest.h>

namespace tavrino::cli {
namespace {

// One input and the address it must give, written as width, byte and bit. The bit is 0 for every
// width but Bit, and since the whole address is compared, the parser has to leave it at 0 there
// too.
struct AcceptedCase {
    const char* input;
    DataAddress address;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of AcceptedCase. Without it a failing row would be shown as the raw bytes of the struct instead
// of its input.
void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

// Needs no state of its own. Both accepted tables instantiate it, so each needs its own prefix,
// here AllDialects and TypedForms.
class AcceptedDialect : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedDialect, ParsesToTheAddress)
{
    const DialectParse parsed = ParseDataBlockAddress(GetParam().input);
    // ASSERT rather than EXPECT, because the next check dereferences the address and must not run
    // when there is none. The parser's reason is printed with the failure.
    ASSERT_TRUE(parsed.address) << parsed.error;
    EXPECT_EQ(*parsed.address, GetParam().address);
}

// Covers the spelling variants and the limits. DBX087.4 is byte 87, so a leading zero does not
// make the number octal. DBW79 shows that a word may start at an odd byte. DBD65532 takes bytes
// 65532 to 65535 and is the last double word that fits. In the comma form DW means a double word,
// while a plain W is a word.
INSTANTIATE_TEST_SUITE_P(AllDialects, AcceptedDialect,
                         testing::Values(AcceptedCase{"DB59.DBX88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"%DB59.DBX88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"DB59.DBX 88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"DB59.DBX\t88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"db59.dbx88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"DB59,X88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"%DB59.DBX88.5:BOOL", {Width::Bit, 88, 5}},
                                         AcceptedCase{"%db59.dbx88.5:bool", {Width::Bit, 88, 5}},
                                         AcceptedCase{"  DB59.DBX88.5  ", {Width::Bit, 88, 5}},
                                         AcceptedCase{"DB59.DBX087.4", {Width::Bit, 87, 4}},
                                         AcceptedCase{"DB59.DBX0.0", {Width::Bit, 0, 0}},
                                         AcceptedCase{"DB59.DBB58", {Width::Byte, 58, 0}},
                                         AcceptedCase{"DB59,B 58", {Width::Byte, 58, 0}},
                                         AcceptedCase{"DB59.DBW79", {Width::Word, 79, 0}},
                                         AcceptedCase{"%DB59.DBW79:INT", {Width::Word, 79, 0}},
                                         AcceptedCase{"db59,w79", {Width::Word, 79, 0}},
                                         AcceptedCase{"DB59.DBD1006", {Width::DoubleWord, 1006, 0}},
                                         AcceptedCase{"DB59,DW1006", {Width::DoubleWord, 1006, 0}},
                                         AcceptedCase{"%DB59.DBD1006:DINT", {Width::DoubleWord, 1006, 0}},
                                         AcceptedCase{"DB59.DBX65535.7", {Width::Bit, 65535, 7}},
                                         AcceptedCase{"DB59.DBD65532", {Width::DoubleWord, 65532, 0}}));

// The type names of the S7 libraries' comma form and TIA's appended types,
// each with the width it implies.
INSTANTIATE_TEST_SUITE_P(TypedForms, AcceptedDialect,
                         testing::Values(AcceptedCase{"DB59,INT79", {Width::Word, 79, 0}},
                                         AcceptedCase{"DB59,I79", {Width::Word, 79, 0}},
                                         AcceptedCase{"DB59,WORD4", {Width::Word, 4, 0}},
                                         AcceptedCase{"DB59,REAL1006", {Width::DoubleWord, 1006, 0}},
                                         AcceptedCase{"db59,r5", {Width::DoubleWord, 5, 0}},
                                         AcceptedCase{"DB59,DI5", {Width::DoubleWord, 5, 0}},
                                         AcceptedCase{"DB59,Dint5", {Width::DoubleWord, 5, 0}},
                                         AcceptedCase{"DB59,DWORD8", {Width::DoubleWord, 8, 0}},
                                         AcceptedCase{"DB59,C2", {Width::Byte, 2, 0}},
                                         AcceptedCase{"DB59,CHAR2", {Width::Byte, 2, 0}},
                                         AcceptedCase{"DB59,BYTE12", {Width::Byte, 12, 0}},
                                         AcceptedCase{"DB59,x88.5", {Width::Bit, 88, 5}},
                                         AcceptedCase{"%DB59.DBW79:WORD", {Width::Word, 79, 0}},
                                         AcceptedCase{"%DB59.DBD1006:REAL", {Width::DoubleWord, 1006, 0}},
                                         AcceptedCase{"%DB59.DBD1006:DWORD", {Width::DoubleWord, 1006, 0}},
                                         AcceptedCase{"%DB59.DBB12:BYTE", {Width::Byte, 12, 0}},
                                         AcceptedCase{"%DB59.DBB12:char", {Width::Byte, 12, 0}}));

// One input and the complete message it must produce.
struct RejectedCase {
    const char* input;
    const char* error;
};

// The same hook for rejected rows, chosen by the parameter type.
void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class RejectedDialect : public testing::TestWithParam<RejectedCase> {};

// Messages are compared in full, so rewording one in the parser means changing its rows here as
// well.
TEST_P(RejectedDialect, NamesTheReason)
{
    const DialectParse parsed = ParseDataBlockAddress(GetParam().input);
    // EXPECT lets the test go on to the message, which tells more about what the parser made of
    // the input than the unexpected address alone.
    EXPECT_FALSE(parsed.address);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// Several rows guard against near misses. DB590 must not pass as DB59 followed by a stray 0.
// DBD65533 starts in range but would end at byte 65536, so it fails where DBD65532 is accepted.
// The twenty-digit byte number exceeds 64 bits and must still give the range message instead of
// wrapping to a small value. DBX88:BOOL reports the missing bit although its type matches, and the
// blank in "DBX88 .5" ends the address before its bit.
INSTANTIATE_TEST_SUITE_P(
    Traps, RejectedDialect,
    testing::Values(
        RejectedCase{"DB59.DBX88.8", "bit number must be 0 to 7"},
        RejectedCase{"DB59.DBX88.10", "bit number must be 0 to 7"},
        RejectedCase{"DB59.DBX88.x", "bit number must be 0 to 7"},
        RejectedCase{"DB59.DBW79.1", "a word address takes no bit number"},
        RejectedCase{"DB59.DBD1006.0", "a double word address takes no bit number"},
        RejectedCase{"DB59.DBX88", "missing bit number: a bit address reads DB59.DBX<byte>.<bit>"},
        RejectedCase{"DB59.DBX88:BOOL", "missing bit number: a bit address reads DB59.DBX<byte>.<bit>"},
        RejectedCase{"DB59.DBX88.", "missing bit number after the point"},
        RejectedCase{"DB59.DBX88.5.1", "unexpected text after the address"},
        RejectedCase{"DB59.DBX88.5 x", "unexpected text after the address"},
        RejectedCase{"DB60.DBX1.0", "data block DB60 is not DB59; only DB59 addresses are understood"},
        RejectedCase{"DB590.DBX1.0", "data block DB590 is not DB59; only DB59 addresses are understood"},
        RejectedCase{"M10.0", "area M is not data block DB59; only DB59 addresses are understood"},
        RejectedCase{"DBX88.5", "missing data block: write DB59.DBX..."},
        RejectedCase{"DB59.DBS1", "unknown area DBS; expected DBX, DBB, DBW or DBD"},
        RejectedCase{
            "DB59,D1006",
            "unknown type D; expected X, B, BYTE, C, CHAR, I, INT, W, WORD, DI, DINT, DW, DWORD, R or REAL"},
        RejectedCase{"DB59.X88.5", "unknown area X; expected DBX, DBB, DBW or DBD"},
        RejectedCase{"DB59 .DBX88.5", "expected '.' or ',' after DB59"},
        RejectedCase{"DB 59.DBX88.5", "missing data block number after DB"},
        RejectedCase{"DB59.DBX88 .5", "missing bit number: a bit address reads DB59.DBX<byte>.<bit>"},
        RejectedCase{"DB59", "missing area after DB59, e.g. DB59.DBX88.5"},
        RejectedCase{"DB59.", "missing area after DB59; expected DBX, DBB, DBW or DBD"},
        RejectedCase{"DB59.DBX", "missing byte number after DBX"},
        RejectedCase{"DB59.DBX-1.0", "missing byte number after DBX"},
        RejectedCase{"DB59.DBX65536.0", "the address must lie within bytes 0 to 65535"},
        RejectedCase{"DB59.DBD65533", "the address must lie within bytes 0 to 65535"},
        RejectedCase{"DB59.DBX99999999999999999999.0", "the address must lie within bytes 0 to 65535"},
        RejectedCase{"%DB59.DBX88.5:INT", "type INT is 2 bytes but DBX addresses a bit"},
        RejectedCase{"%DB59.DBW79:BOOL", "type BOOL is a bit but DBW addresses 2 bytes"},
        RejectedCase{"%DB59.DBX88.5:FOO", "unknown type FOO"},
        RejectedCase{"%DB59.DBX88.5:", "missing type after ':'"},
        RejectedCase{"", "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5"},
        RejectedCase{"%", "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5"}));

// A reason names a type where the input named one, never an "area INT".
INSTANTIATE_TEST_SUITE_P(
    TypedForms, RejectedDialect,
    testing::Values(
        RejectedCase{"DB59,INT79.1", "type INT takes no bit number"},
        RejectedCase{"DB59,B12.0", "type B takes no bit number"},
        RejectedCase{"DB59,X88", "missing bit number: type X reads DB59,X<byte>.<bit>"},
        RejectedCase{"DB59,FLOAT4", "unknown type FLOAT; expected X, B, BYTE, C, CHAR, I, INT, W, WORD, DI, "
                                    "DINT, DW, DWORD, R or REAL"},
        RejectedCase{"DB59,79", "missing type after DB59,; expected X, B, BYTE, C, CHAR, I, INT, W, WORD, "
                                "DI, DINT, DW, DWORD, R or "
                                "REAL"},
        RejectedCase{"DB59,INT", "missing byte number after INT"},
        RejectedCase{"DB59,REAL65533", "the address must lie within bytes 0 to 65535"},
        RejectedCase{"DB59,S7.10",
                     "type S is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"DB59,STRING7.10",
                     "type STRING is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"%DB59.DBB7:STRING[10]",
                     "type STRING is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"%DB59.DBW79:REAL", "type REAL is 4 bytes but DBW addresses 2 bytes"},
        RejectedCase{"%DB59.DBD1006:INT", "type INT is 2 bytes but DBD addresses 4 bytes"},
        RejectedCase{"%DB59.DBB12:WORD", "type WORD is 2 bytes but DBB addresses 1 byte"},
        RejectedCase{"DB59,X88.5:INT", "type INT is 2 bytes but X addresses a bit"}));

// Another block or memory area is a valid address, only not of DB59;
// tables list such rows, and annotate lets them pass.
TEST(ParseDataBlockAddress, TellsAnotherAreaFromAnError)
{
    for (const char* other :
         {"M10.0", "%I0.0", "%MW10", "Q4.0", "E1.0", "PIW256", "DB60.DBX1.0", "%DB1.DBW0"}) {
        const DialectParse parsed = ParseDataBlockAddress(other);
        // Both halves matter: such a row still gives no address, and only the flag tells the
        // caller that it is not a mistake.
        EXPECT_TRUE(!parsed.address && parsed.otherArea) << other;
    }
    // These must not be excused as foreign: a bad bit number or a string type within DB59, an area
    // that does not exist, and a data block access lacking its block or its number.
    for (const char* error : {"DB59.DBX88.8", "DB59,S7.10", "%FOO1.0", "DBX1.0", "DB.DBX1.0"}) {
        const DialectParse parsed = ParseDataBlockAddress(error);
        EXPECT_TRUE(!parsed.address && !parsed.otherArea) << error;
    }
}

TEST(StartsWithAreaName, OnlyRealS7AreasAndPercent)
{
    // Case and a leading blank do not matter. %X1 passes on its percent sign alone, since X
    // without it is refused below.
    for (const char* area :
         {"DB59.DBX1.0", "db59,int79", "DBX88.5", "M10.0", " MW10", "%X1", "T5", "Z3", "pew4"}) {
        EXPECT_TRUE(StartsWithAreaName(area)) << area;
    }
    // Type names of the comma form, such as INT and W, are not areas. Zeile begins with the same
    // letter as the counter Z3 but goes on with letters, so one matching letter is not enough. An
    // empty text must give false as well.
    for (const char* panel : {"X57.8", "x1F.", "$57.4", "88.5", "INT79", "Zeile", "W79", ""}) {
        EXPECT_FALSE(StartsWithAreaName(panel)) << panel;
    }
}

// Leaving out the notation gives the form without the percent sign; Notation::Tia adds it and
// changes nothing else.
TEST(AddressText, BothNotationsOfEveryWidth)
{
    // A bit address keeps its bit number even when that is 0, as the parser refuses DBX without
    // one.
    EXPECT_EQ(AddressText({Width::Bit, 130, 0}), "DB59.DBX130.0");
    EXPECT_EQ(AddressText({Width::Bit, 130, 0}, Notation::Tia), "%DB59.DBX130.0");
    // The wider addresses drop the bit, which the parser would reject after DBB, DBW or DBD.
    EXPECT_EQ(AddressText({Width::Byte, 58, 0}), "DB59.DBB58");
    EXPECT_EQ(AddressText({Width::Word, 79, 0}, Notation::Tia), "%DB59.DBW79");
    EXPECT_EQ(AddressText({Width::DoubleWord, 1006, 0}), "DB59.DBD1006");
}

} // namespace
} // namespace tavrino::cli
