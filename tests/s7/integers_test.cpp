/*
 * Feeds decimal and hexadecimal texts to one parser and compares an optional 32-bit result, so a
 * text that must fail is a row like any other, with kFails as its value.
 */
#include "s7/integers.h"

#include <gtest/gtest.h>

namespace tavrino::s7 {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

// The quotes make leading and trailing blanks visible in the output.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, FollowsTheToolkitRules)
{
    const auto& c = GetParam();
    EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
}

constexpr std::optional<std::int32_t> kFails = std::nullopt;

// Leading blanks and one sign are accepted, trailing blanks and a leading tab are not. The minimum
// is written as -2147483647 - 1 because the literal 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseIntegerTest,
    testing::Values(IntegerCase{"0", 0}, IntegerCase{"087", 87}, IntegerCase{"+5", 5}, IntegerCase{"-5", -5},
                    IntegerCase{"  12", 12}, IntegerCase{"2147483647", 2147483647},
                    IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2147483648", kFails},
                    IntegerCase{"-2147483649", kFails}, IntegerCase{"99999999999", kFails},
                    IntegerCase{"", kFails}, IntegerCase{"   ", kFails}, IntegerCase{"12 ", kFails},
                    IntegerCase{"1 2", kFails}, IntegerCase{"+", kFails}, IntegerCase{"-", kFails},
                    IntegerCase{"+-1", kFails}, IntegerCase{"1.0", kFails}, IntegerCase{"\t1", kFails},
                    IntegerCase{"12a", kFails}));

// Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1, and a sign in front is refused.
// The limit is on the value, not the digit count: $000000001 is 1, while $100000000 needs 33 bits
// and fails.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ParseIntegerTest,
                         testing::Values(IntegerCase{"$82", 130}, IntegerCase{"x10", 16},
                                         IntegerCase{"X1f", 31}, IntegerCase{"0x10", 16},
                                         IntegerCase{"0XAb", 171}, IntegerCase{" $57", 87},
                                         IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$FFFFFFFF", -1},
                                         IntegerCase{"$80000000", -2147483647 - 1},
                                         IntegerCase{"$000000001", 1}, IntegerCase{"$100000000", kFails},
                                         IntegerCase{"$", kFails}, IntegerCase{"0x", kFails},
                                         IntegerCase{"-$10", kFails}, IntegerCase{"+0x10", kFails},
                                         IntegerCase{"$1G", kFails}, IntegerCase{"$10 ", kFails}));

} // namespace
} // namespace tavrino::s7
