/*
 * Pins the arithmetic that moves a bit address by a signed number of bits, first on text such as
 * "130.5", then on typed bits. The text form is run through a table of sums that stay in a byte,
 * carry or borrow, and then through bases and results it must refuse with AddressError. The typed
 * form carries the same way but has a narrower range, bytes 0 to 65535.
 */
#include "core/bit_address.h"

#include <gtest/gtest.h>

#include <utility>

namespace tavrino {
namespace {

struct AddBitsCase {
    const char* base;
    std::int32_t offset;
    const char* expected;
};

// GoogleTest finds this overload through the argument's namespace and shows a case as a sum
// instead of raw bytes.
void PrintTo(const AddBitsCase& c, std::ostream* os)
{
    *os << c.base << " + " << c.offset;
}

class AddBitsTest : public testing::TestWithParam<AddBitsCase> {};

TEST_P(AddBitsTest, GivesTheBitOffsetBitsAfterTheBase)
{
    const auto& c = GetParam();
    EXPECT_EQ(AddBits(c.base, c.offset), c.expected);
}

// The sum is byte * 8 + bit + offset, split again by 8: "130.9" with -17 is 1040 + 9 - 17 = 1032,
// so "129.0". At the ends of the range byte * 8 no longer fits into 64 bits, so the cases there
// need a carry that works without that product.
INSTANTIATE_TEST_SUITE_P(
    AreaEndsAndCarries, AddBitsTest,
    testing::Values(AddBitsCase{"130.0", 0, "130.0"}, AddBitsCase{"130.0", 2, "130.2"},
                    AddBitsCase{"130.0", 37, "134.5"}, AddBitsCase{"130.0", 511, "193.7"},
                    AddBitsCase{"198.0", 511, "261.7"}, AddBitsCase{"194.0", 15, "195.7"},
                    AddBitsCase{"194.0", 16, "196.0"}, AddBitsCase{"262.0", 255, "293.7"},
                    AddBitsCase{"126.0", 31, "129.7"}, AddBitsCase{"1780.0", 95, "1791.7"},
                    AddBitsCase{"294.0", 31, "297.7"}, AddBitsCase{"90.0", 7, "90.7"},
                    AddBitsCase{"90.0", 8, "91.0"},
                    // The base's bit takes part in the sum and carries.
                    AddBitsCase{"130.5", 4, "131.1"}, AddBitsCase{"130.9", 0, "131.1"},
                    // Only one character after the point is read.
                    AddBitsCase{"130.12", 0, "130.1"},
                    // A negative offset counts back; the bit stays 0 to 7.
                    AddBitsCase{"130.0", -3, "129.5"}, AddBitsCase{"130.5", -5, "130.0"},
                    AddBitsCase{"130.9", -17, "129.0"},
                    // The last bits of the 64-bit byte range are still reachable.
                    AddBitsCase{"9223372036854775807.0", 7, "9223372036854775807.7"},
                    AddBitsCase{"9223372036854775806.7", 1, "9223372036854775807.0"},
                    AddBitsCase{"-9223372036854775808.1", -1, "-9223372036854775808.0"}));

TEST(AddBits, RejectsTextsThatAreNoBitAddress)
{
    for (const char* base : {"130", "130.", "", ".5", "x1.0", "130.x", "1 3.0"}) {
        EXPECT_THROW(AddBits(base, 0), AddressError) << base;
    }
}

TEST(AddBits, RejectsABaseWhoseByteOrResultLeavesThe64BitRange)
{
    // 2147483647 bits are 268435455 bytes and 7 bits, far beyond the 7 bytes left above
    // 9223372036854775800. The last case fails even with offset 0, because its byte is already one
    // too large.
    const std::pair<const char*, std::int32_t> cases[] = {{"9223372036854775807.7", 1},
                                                          {"9223372036854775807.0", 8},
                                                          {"9223372036854775800.0", 2147483647},
                                                          {"-9223372036854775808.0", -1},
                                                          {"9223372036854775808.0", 0}};
    for (const auto& [base, offset] : cases) {
        EXPECT_THROW(AddBits(base, offset), AddressError) << base << " + " << offset;
    }
}

TEST(AddBits, OnTypedBitsCountsFromTheBaseWithinTheBlock)
{
    // 37 bits are 4 bytes and 5 bits, so the result also pins the base at 130.0; likewise 95 bits,
    // 11 bytes and 7 bits, pin the other at 1780.0.
    EXPECT_EQ(AddBits(bases::kEndPosition, 37), Bit(134, 5));
    EXPECT_EQ(s7::AddressText(AddBits(bases::kEndPosition, 37)), "DB59.DBX134.5");
    EXPECT_EQ(AddBits(bases::kSwitchOn, 95), Bit(1791, 7));
    EXPECT_EQ(AddBits(Bit(130, 5), -5), Bit(130, 0));
    EXPECT_EQ(AddBits(Bit(65535, 0), 7), Bit(65535, 7));
    EXPECT_THROW(AddBits(Bit(65535, 7), 1), AddressError);
    EXPECT_THROW(AddBits(Bit(0, 0), -1), AddressError);
}

} // namespace
} // namespace tavrino
