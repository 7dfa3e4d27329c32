/*
 * Pins down how texts are read as addresses in data block DB59, and how addresses and ranges are
 * written back. Case lists feed three parameterized suites: a text must give one address, give a
 * range of elements, or be refused with an exact message. The suites share Parse, which adds a
 * test failure when the start of the text is not recognised, and Message, which turns a problem
 * into comparable text. One element that fits a bit, byte, word or double word ends up as an
 * address, while larger counts and the 8-byte types end up as ranges. Two later tests cover texts
 * of another block or area, which are flagged as such, and texts that give no parse at all.
 */
#include "s7/address_syntax.h"

#include <gtest/gtest.h>

namespace tavrino::s7 {
namespace {

// The parse of a text that starts like an S7 address; a failure when it
// does not.
AddressParse Parse(std::string_view text)
{
    // The parser gives no value for a text that does not start like an S7 address. That is
    // recorded with EXPECT, as ASSERT cannot be used in a function that returns a value, and the
    // default parse returned below lets the calling test run on to its own checks.
    std::optional<AddressParse> parsed = ParseDataBlockAddress(text);
    EXPECT_TRUE(parsed) << text << " does not start like an S7 address";
    return parsed.value_or(AddressParse{});
}

// The message of the parse's problem, empty when it has none.
std::string Message(const AddressParse& parsed)
{
    // The empty string lets a test compare messages without first checking that there is a
    // problem: an input accepted by mistake then differs from the expected message.
    return parsed.problem ? parsed.problem->message : std::string();
}

// One text and the address it must give. Several spellings share an address, since the result
// holds width, byte and bit and not the form or type it was written in.
struct AcceptedCase {
    const char* input;
    // Width, byte number and bit number, in that order; the cases wider than a bit have bit 0.
    DataAddress address;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. The lists here have no name generator, so their tests are named by index and the printed
// input is what tells which case failed.
void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

// Three lists feed this suite. Their prefixes must differ from each other, but TypedForms can
// serve again for the rejected cases because the suite's name is part of the test name.
class AcceptedDialect : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedDialect, ParsesToTheAddress)
{
    const AddressParse parsed = Parse(GetParam().input);
    // The assertion has to stop the test before the address is dereferenced, and it puts the
    // parser's reason in the output.
    ASSERT_TRUE(parsed.address) << Message(parsed);
    EXPECT_EQ(*parsed.address, GetParam().address);
}

// Case, blanks around the text and a blank or tab after the area name do not matter, and a leading
// zero does not make the number octal: DBX087.4 is byte 87. In the comma form DW is a double word,
// although DBW is a word. The last two cases sit at the upper edge: a double word at 65532 takes
// bytes 65532 to 65535, so one at 65533 is refused in the list of traps.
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

// PLC4X's short form, the .NET clients' DB59.<byte>,<type> and the longer
// type names of every typed form: one element of 1 bit to 4 bytes is the
// address of that width, whatever the type or form says.
INSTANTIATE_TEST_SUITE_P(
    NewSpellings, AcceptedDialect,
    testing::Values(
        AcceptedCase{"%DB59:130.0:BOOL", {Width::Bit, 130, 0}},
        AcceptedCase{"%DB59:79:INT", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59:1006:REAL", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"db59:58:usint", {Width::Byte, 58, 0}},
        AcceptedCase{"%DB59:79:INT[1]", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59.DBX88.5:BOOL[1]", {Width::Bit, 88, 5}},
        AcceptedCase{"DB59.130,x0", {Width::Bit, 130, 0}}, AcceptedCase{"DB59.58,b", {Width::Byte, 58, 0}},
        AcceptedCase{"DB59.90,c", {Width::Byte, 90, 0}}, AcceptedCase{"DB59.58,si", {Width::Byte, 58, 0}},
        AcceptedCase{"DB59.79,w", {Width::Word, 79, 0}}, AcceptedCase{"DB59.79,i", {Width::Word, 79, 0}},
        AcceptedCase{"DB59.1006,dw", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"DB59.1006,di", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"DB59.1006,r", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"db59.88,X5", {Width::Bit, 88, 5}}, AcceptedCase{"DB59.79,W,1", {Width::Word, 79, 0}},
        AcceptedCase{"P#DB59.DBX88.5 BOOL 1", {Width::Bit, 88, 5}},
        AcceptedCase{"P#DB59.DBX79.0 WORD 1", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59.DBB58:SINT", {Width::Byte, 58, 0}},
        AcceptedCase{"%DB59.DBB58:USINT", {Width::Byte, 58, 0}},
        AcceptedCase{"%DB59.DBW79:UINT", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59.DBW79:S5TIME", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59.DBW79:DATE", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59.DBD1006:UDINT", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"%DB59.DBD1006:TIME", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"%DB59.DBD1006:time_of_day", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"%DB59.DBD1006:TOD", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"DB59,SINT58", {Width::Byte, 58, 0}}, AcceptedCase{"DB59,USINT58", {Width::Byte, 58, 0}},
        AcceptedCase{"DB59,UINT79", {Width::Word, 79, 0}},
        AcceptedCase{"DB59,S5TIME79", {Width::Word, 79, 0}},
        AcceptedCase{"db59,s5time 79", {Width::Word, 79, 0}},
        AcceptedCase{"DB59,DATE79", {Width::Word, 79, 0}},
        AcceptedCase{"DB59,UDINT1006", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"DB59,TIME1006", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"DB59,TIME_OF_DAY1006", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"DB59,TOD1006", {Width::DoubleWord, 1006, 0}},
        AcceptedCase{"%DB59:79:S5TIME", {Width::Word, 79, 0}},
        AcceptedCase{"%DB59:1006:TIME_OF_DAY", {Width::DoubleWord, 1006, 0}}));

// A text and the run of elements it must give. A single element of up to 4 bytes does not belong
// here: P#DB59.DBX79.0 WORD 1 gives an address and is listed with those.
struct RangeCase {
    const char* input;
    // Start byte, start bit, element type and count, in that order; a start bit other than 0
    // appears only with BOOL.
    DataRange range;
};

// The lookup goes by type, so this struct needs an overload of its own; without it GoogleTest
// would fall back to a dump of the object's bytes.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

// Lists of ANY pointers, of counts in other forms and of 8-byte types run through this suite, so
// the round trip below also turns a form such as %DB59:1010:INT[3] into an ANY pointer with the
// same start, type and count.
class AcceptedRange : public testing::TestWithParam<RangeCase> {};

// A range is no address, and its ANY pointer reads back as the same range.
TEST_P(AcceptedRange, ParsesToTheRangeAndReadsBackFromItsAnyPointer)
{
    const AddressParse parsed = Parse(GetParam().input);
    // Stops here without a range, since the lines below dereference it.
    ASSERT_TRUE(parsed.range) << Message(parsed);
    EXPECT_FALSE(parsed.address);
    EXPECT_EQ(*parsed.range, GetParam().range);
    // Both sides are optionals and the right one has a value by now, so a written text that does
    // not parse to a range fails here too. INT and WORD have separate element types, so the text
    // has to keep the type's name and not just its size.
    EXPECT_EQ(Parse(RangeText(*parsed.range)).range, parsed.range);
}

// BYTE 65536 from byte 0 fills the block to its last byte, 0 + 65536 - 1 = 65535. BOOL counts bits
// from the start bit: 65535.6 with 2 takes bits 6 and 7 of the last byte, and one bit later the
// same count would spill into byte 65536. A blank after DBX, two blanks before the type and a tab
// before the count are accepted.
INSTANTIATE_TEST_SUITE_P(
    AnyPointer, AcceptedRange,
    testing::Values(RangeCase{"P#DB59.DBX262.0 BOOL 256", {262, 0, ElementType::Bool, 256}},
                    RangeCase{"P#DB59.DBX 4000.0 BYTE 64", {4000, 0, ElementType::Byte, 64}},
                    RangeCase{"P#DB59.DBX1006.0 WORD 5", {1006, 0, ElementType::Word, 5}},
                    RangeCase{"p#db59.dbx262.3 bool 2", {262, 3, ElementType::Bool, 2}},
                    RangeCase{"P#DB59.DBX90.0  CHAR\t2", {90, 0, ElementType::Char, 2}},
                    RangeCase{"P#DB59.DBX1010.0 INT 3", {1010, 0, ElementType::Int, 3}},
                    RangeCase{"P#DB59.DBX1006.0 DWORD 2", {1006, 0, ElementType::DWord, 2}},
                    RangeCase{"P#DB59.DBX1006.0 DINT 2", {1006, 0, ElementType::DInt, 2}},
                    RangeCase{"P#DB59.DBX1006.0 REAL 2", {1006, 0, ElementType::Real, 2}},
                    RangeCase{"P#DB59.DBX1006.0 TOD 2", {1006, 0, ElementType::TimeOfDay, 2}},
                    RangeCase{"P#DB59.DBX1006.0 LREAL 1", {1006, 0, ElementType::LReal, 1}},
                    RangeCase{"P#DB59.DBX0.0 BYTE 65536", {0, 0, ElementType::Byte, 65536}},
                    RangeCase{"P#DB59.DBX65535.6 BOOL 2", {65535, 6, ElementType::Bool, 2}}));

// PLC4X's element count in its long and short forms, and the .NET clients'
// count after a second comma.
INSTANTIATE_TEST_SUITE_P(
    Counts, AcceptedRange,
    testing::Values(RangeCase{"%DB59.DBX262.0:BOOL[256]", {262, 0, ElementType::Bool, 256}},
                    RangeCase{"%DB59:262.0:BOOL[256]", {262, 0, ElementType::Bool, 256}},
                    RangeCase{"%DB59:1010:INT[3]", {1010, 0, ElementType::Int, 3}},
                    RangeCase{"%DB59.DBW1010:INT[3]", {1010, 0, ElementType::Int, 3}},
                    RangeCase{"%DB59.DBB4000:BYTE[064]", {4000, 0, ElementType::Byte, 64}},
                    RangeCase{"DB59.262,x0,256", {262, 0, ElementType::Bool, 256}},
                    RangeCase{"DB59.1010,I,3", {1010, 0, ElementType::Int, 3}}));

// The 8-byte types span no single address: each is a range of one.
INSTANTIATE_TEST_SUITE_P(EightByteTypes, AcceptedRange,
                         testing::Values(RangeCase{"%DB59:1006:LREAL", {1006, 0, ElementType::LReal, 1}},
                                         RangeCase{"%DB59:1006:LINT[2]", {1006, 0, ElementType::LInt, 2}},
                                         RangeCase{"%DB59.DBX1006.0:ULINT", {1006, 0, ElementType::ULInt, 1}},
                                         RangeCase{"DB59,LWORD1006", {1006, 0, ElementType::LWord, 1}},
                                         RangeCase{"db59,ltime1006", {1006, 0, ElementType::LTime, 1}},
                                         RangeCase{"DB59.1006,lw", {1006, 0, ElementType::LWord, 1}},
                                         RangeCase{"DB59.1006,li", {1006, 0, ElementType::LInt, 1}},
                                         RangeCase{"DB59,LREAL65528", {65528, 0, ElementType::LReal, 1}}));

// A text and the complete message it must produce. The wording is compared in full, so a change to
// a message in the parser has to be made here too. A type name in the message can differ in case
// from the input: DB59.7,WS is reported as type ws.
struct RejectedCase {
    const char* input;
    const char* error;
};

void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

// Five lists feed this suite. The end byte in a range message is start + count * size - 1:
// DB59.1006,r,16384 gives 1006 + 65536 - 1 = 66541, and an LREAL at 65530 gives 65537. For BOOL
// the bits are counted on from the start bit, so 65535.7 with 2 ends in byte 65536. A start of
// 65536 or a count as large as 99999999999 gets the message without an end byte.
class RejectedDialect : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedDialect, NamesTheReason)
{
    // Texts here must still start like an S7 address, as Parse fails the test otherwise; one that
    // gives no parse at all belongs in ReadsOnlyWhatStartsWithAnS7AreaOrPercent.
    const AddressParse parsed = Parse(GetParam().input);
    EXPECT_FALSE(parsed.address);
    // One side is a std::string, so the characters are compared and not the pointers. A text
    // without a problem gives an empty message and fails here as well.
    EXPECT_EQ(Message(parsed), GetParam().error);
}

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
        RejectedCase{"%", "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5"},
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

// A range that holds nothing or reaches past the block has its own reason.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RejectedDialect,
    testing::Values(
        RejectedCase{"P#DB59.DBX262.0 BOOL 0", "a count of 0 names no element; the count must be at least 1"},
        RejectedCase{"%DB59:1010:INT[0]", "a count of 0 names no element; the count must be at least 1"},
        RejectedCase{"DB59.262,x0,0", "a count of 0 names no element; the count must be at least 1"},
        RejectedCase{"P#DB59.DBX262.0 BOOL -1",
                     "a negative count names no element; the count must be at least 1"},
        RejectedCase{"%DB59:1010:INT[-3]", "a negative count names no element; the count must be at least 1"},
        RejectedCase{"DB59.262,x0,-256", "a negative count names no element; the count must be at least 1"},
        RejectedCase{"P#DB59.DBX65500.0 BYTE 64",
                     "the range must lie within bytes 0 to 65535; it ends in byte 65563"},
        RejectedCase{"P#DB59.DBX65535.7 BOOL 2",
                     "the range must lie within bytes 0 to 65535; it ends in byte 65536"},
        RejectedCase{"%DB59.DBW65534:INT[2]",
                     "the range must lie within bytes 0 to 65535; it ends in byte 65537"},
        RejectedCase{"%DB59:65530:LREAL",
                     "the range must lie within bytes 0 to 65535; it ends in byte 65537"},
        RejectedCase{"DB59.1006,r,16384",
                     "the range must lie within bytes 0 to 65535; it ends in byte 66541"},
        RejectedCase{"P#DB59.DBX0.0 BOOL 99999999999", "the range must lie within bytes 0 to 65535"},
        RejectedCase{"P#DB59.DBX65536.0 BYTE 1", "the range must lie within bytes 0 to 65535"},
        RejectedCase{"P#DB59.DBX262.3 BYTE 2",
                     "a range of BYTE starts at bit 0; only a BOOL range starts at another bit"},
        RejectedCase{"P#DB59.DBW262 BYTE 2", "an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>"},
        RejectedCase{"P#DB59.DBX262 BYTE 2",
                     "missing bit number: an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>"},
        RejectedCase{"P#DB59.DBX262.0",
                     "missing type and count: an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>"},
        RejectedCase{"P#DB59.DBX262.0 BOOL",
                     "missing count: an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>"},
        RejectedCase{
            "P#DB59.DBX262.0 BOOL256",
            "expected a blank before the count: an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>"},
        RejectedCase{"P#DB59.DBX262.0 BOOL 2 x", "unexpected text after the count"},
        RejectedCase{"P#DB59.DBX7.0 STRING 1",
                     "type STRING is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"P#DB59.DBX7.0 DTL 1",
                     "type DTL is not supported; only bit, byte, word and double word types are understood"},
        RejectedCase{"P#DBX1.0 BYTE 1", "missing data block: write P#DB59.DBX..."},
        RejectedCase{"P#1.0 BYTE 1", "an ANY pointer reads P#DB59.DBX<byte>.<bit> <type> <count>"},
        RejectedCase{"%DB59:79:INT[", "missing element count after '['"},
        RejectedCase{"%DB59:79:INT[3", "expected ']' after the element count"},
        RejectedCase{"%DB59.DBX262.0[256]", "unexpected text after the address"},
        RejectedCase{"%DB59.DBD1006:LREAL", "type LREAL is 8 bytes but DBD addresses 4 bytes"},
        RejectedCase{"%DB59.DBX1006.1:LREAL", "type LREAL starts at bit 0 of its byte"}));

// In this form the type alone sets the width, as there is no area name, so BOOL demands a bit
// number and INT refuses one. An INT at 65535 would need byte 65536 and is out of range.
// STRING(10) is refused by its type name, so the length in parentheses draws no message of its
// own. FLOAT gets the short message here, while the comma form also lists the types it takes.
INSTANTIATE_TEST_SUITE_P(
    Plc4xShortForm, RejectedDialect,
    testing::Values(
        RejectedCase{"%DB59:130:BOOL", "missing bit number: type BOOL reads DB59:<byte>.<bit>:BOOL"},
        RejectedCase{"%DB59:79.1:INT", "type INT takes no bit number"},
        RejectedCase{"%DB59:130.8:BOOL", "bit number must be 0 to 7"},
        RejectedCase{"%DB59:79",
                     "missing type: the short form reads DB59:<byte>:<type>, a bit DB59:<byte>.<bit>:BOOL"},
        RejectedCase{"%DB59:79;INT", "expected ':' and the type after the byte number"},
        RejectedCase{"%DB59:", "missing byte number after DB59:"},
        RejectedCase{"%DB59:79:", "missing type after ':'"},
        RejectedCase{"%DB59:79:FLOAT", "unknown type FLOAT"},
        RejectedCase{"%DB59:7:STRING(10)",
                     "type STRING is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"%DB59:7:WSTRING",
                     "type WSTRING is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"%DB59:7:WCHAR",
                     "type WCHAR is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"%DB59:65535:INT", "the address must lie within bytes 0 to 65535"},
        RejectedCase{"%DB59:79:INT x", "unexpected text after the address"}));

// The .NET clients' form: its strings as strings, anything else with a
// reason that names the form.
INSTANTIATE_TEST_SUITE_P(
    OffsetForm, RejectedDialect,
    testing::Values(
        RejectedCase{"DB59.130,x", "missing bit number: type x reads DB59.<byte>,x<bit>"},
        RejectedCase{"DB59.130,x8", "bit number must be 0 to 7"},
        RejectedCase{"DB59.79,w1", "type w takes no bit number"},
        RejectedCase{"DB59.7,s",
                     "type s is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"DB59.7,WS",
                     "type ws is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{"DB59.7,wc",
                     "type wc is a string; only bit, byte, word and double word types are understood"},
        RejectedCase{
            "DB59.1006,lr",
            "unknown type lr; the form DB59.<byte>,<type> takes x<bit>, b, c, si, w, i, dw, di, r, lw or li"},
        RejectedCase{
            "DB59.1006,",
            "missing type; the form DB59.<byte>,<type> takes x<bit>, b, c, si, w, i, dw, di, r, lw or li"},
        RejectedCase{"DB59.262,x0,", "missing count after the second comma"},
        RejectedCase{"DB59.262,x0,256x", "unexpected text after the address"},
        RejectedCase{"DB59.65536,b", "the address must lie within bytes 0 to 65535"},
        RejectedCase{"DB59.65535,w", "the address must lie within bytes 0 to 65535"},
        // Without its comma, a byte number after the point is no area.
        RejectedCase{"DB59.130", "missing area after DB59; expected DBX, DBB, DBW or DBD"}));

// Another block or memory area is a valid address, only not of DB59;
// tables list such rows, and annotate lets them pass.
TEST(ParseDataBlockAddress, TellsAnotherAreaFromAnError)
{
    // M10.0 and DB60.DBX1.0 are in the list of traps too: such a text carries a message as well as
    // the flag, and the flag is what tells it from a mistake. Other block numbers appear in the
    // area, offset, short and P# forms, so the block has to be judged in each of them.
    for (const char* other : {"M10.0", "%I0.0", "%MW10", "Q4.0", "E1.0", "PIW256", "DB60.DBX1.0", "%DB1.DBW0",
                              "P#M10.0 BYTE 10", "P#DB60.DBX0.0 BOOL 8", "%DB60:0:INT", "DB1.0,x0"}) {
        const AddressParse parsed = Parse(other);
        EXPECT_TRUE(!parsed.address && parsed.otherArea) << other;
    }
    // These must not pass as another area: DB59 itself with a bad bit or a string type, an area
    // name that is unknown, and two texts that lack a block or its number, so nothing in them says
    // that they belong elsewhere.
    for (const char* error : {"DB59.DBX88.8", "DB59,S7.10", "%FOO1.0", "DBX1.0", "DB.DBX1.0"}) {
        const AddressParse parsed = Parse(error);
        EXPECT_TRUE(!parsed.address && !parsed.otherArea) << error;
    }
}

TEST(ParseDataBlockAddress, ReadsOnlyWhatStartsWithAnS7AreaOrPercent)
{
    // The parser is called directly in this test, as Parse would record a failure for the second
    // list. Having a value only means that the text starts like an address: DBX88.5 is here
    // although the traps expect an error for it. Case and leading blanks do not matter, and a
    // percent sign is enough, as in %X1.
    for (const char* area : {"DB59.DBX1.0", "db59,int79", "DBX88.5", "M10.0", " MW10", "%X1", "T5", "Z3",
                             "pew4", "P#DB59.DBX262.0 BOOL 256", " p#M1.0 BYTE 1"}) {
        EXPECT_TRUE(ParseDataBlockAddress(area)) << area;
    }
    // A first letter that names an area is not enough: Z3 has a number behind the letter and
    // counts, Zeile does not, and INT79 is not taken for area I. X57.8 is turned away although %X1
    // is taken, as it lacks the percent sign, and P 1 lacks the # of P#. The empty text gives no
    // parse either.
    for (const char* panel : {"X57.8", "x1F.", "$57.4", "88.5", "INT79", "Zeile", "W79", "", "P 1", "#5"}) {
        EXPECT_FALSE(ParseDataBlockAddress(panel)) << panel;
    }
}

// Only the bit width writes a bit number, and it does so for bit 0 too, so DBX130.0 can be read
// back where DBX130 would be refused. The Tia notation puts a percent sign in front and changes
// nothing else in these cases; without a second argument there is none.
TEST(AddressText, BothNotationsOfEveryWidth)
{
    EXPECT_EQ(AddressText({Width::Bit, 130, 0}), "DB59.DBX130.0");
    EXPECT_EQ(AddressText({Width::Bit, 130, 0}, Notation::Tia), "%DB59.DBX130.0");
    EXPECT_EQ(AddressText({Width::Byte, 58, 0}), "DB59.DBB58");
    EXPECT_EQ(AddressText({Width::Word, 79, 0}, Notation::Tia), "%DB59.DBW79");
    EXPECT_EQ(AddressText({Width::DoubleWord, 1006, 0}), "DB59.DBD1006");
}

} // namespace
} // namespace tavrino::s7
