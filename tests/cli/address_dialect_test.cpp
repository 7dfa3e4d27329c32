#include "cli/address_dialect.h"

#include <gtest/gtest.h>

namespace tavrino::cli {
namespace {

struct AcceptedCase {
    const char* input;
    DataAddress address;
};

void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class AcceptedDialect : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedDialect, ParsesToTheAddress)
{
    const DialectParse parsed = ParseDataBlockAddress(GetParam().input);
    ASSERT_TRUE(parsed.address) << parsed.error;
    EXPECT_EQ(*parsed.address, GetParam().address);
}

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

struct RejectedCase {
    const char* input;
    const char* error;
};

void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class RejectedDialect : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedDialect, NamesTheReason)
{
    const DialectParse parsed = ParseDataBlockAddress(GetParam().input);
    EXPECT_FALSE(parsed.address);
    EXPECT_EQ(parsed.error, GetParam().error);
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
        RejectedCase{"DB59,D1006", "unknown area D; expected X, B, W or DW"},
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
        RejectedCase{"%DB59.DBX88.5:INT", "data type INT does not fit a bit address"},
        RejectedCase{"%DB59.DBW79:BOOL", "data type BOOL does not fit a word address"},
        RejectedCase{"%DB59.DBX88.5:FOO", "unknown data type FOO"},
        RejectedCase{"%DB59.DBX88.5:", "missing data type after ':'"},
        RejectedCase{"", "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5"},
        RejectedCase{"%", "not an address: expected DB59 followed by the area, e.g. DB59.DBX88.5"}));

TEST(AddressText, BothNotationsOfEveryWidth)
{
    EXPECT_EQ(AddressText({Width::Bit, 130, 0}), "DB59.DBX130.0");
    EXPECT_EQ(AddressText({Width::Bit, 130, 0}, Notation::Tia), "%DB59.DBX130.0");
    EXPECT_EQ(AddressText({Width::Byte, 58, 0}), "DB59.DBB58");
    EXPECT_EQ(AddressText({Width::Word, 79, 0}, Notation::Tia), "%DB59.DBW79");
    EXPECT_EQ(AddressText({Width::DoubleWord, 1006, 0}), "DB59.DBD1006");
}

} // namespace
} // namespace tavrino::cli
