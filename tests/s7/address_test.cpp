/*
 * Checks a DataRange, written as {byte, bit, element type, count}, in three readings: its pointer
 * text, its span counted in bits, and the single address it equals, if there is one. The cases are
 * literals and the two tests share no state.
 */
#include "s7/address.h"

#include <gtest/gtest.h>

namespace tavrino::s7 {
namespace {

TEST(DataRange, AnyPointerTextAndBits)
{
    EXPECT_EQ(RangeText({262, 0, ElementType::Bool, 256}), "P#DB59.DBX262.0 BOOL 256");
    EXPECT_EQ(RangeText({262, 3, ElementType::Bool, 2}), "P#DB59.DBX262.3 BOOL 2");
    EXPECT_EQ(RangeText({1010, 0, ElementType::Int, 3}), "P#DB59.DBX1010.0 INT 3");
    EXPECT_EQ(RangeText({1006, 0, ElementType::TimeOfDay, 1}), "P#DB59.DBX1006.0 TIME_OF_DAY 1");
    EXPECT_EQ(RangeText({1006, 0, ElementType::LTime, 1}), "P#DB59.DBX1006.0 LTIME 1");

    // The end of a span is exclusive: two Bools from bit 3 of byte 262 run from 2099 to 2101.
    EXPECT_EQ(SpanOf(DataRange{262, 3, ElementType::Bool, 2}), (BitSpan{262 * 8 + 3, 262 * 8 + 5}));
    EXPECT_EQ(SpanOf(DataRange{1010, 0, ElementType::Int, 3}), (BitSpan{1010 * 8, 1016 * 8}));
    EXPECT_EQ(SpanOf(DataRange{1006, 0, ElementType::LReal, 1}), (BitSpan{1006 * 8, 1014 * 8}));
    // The whole block, counted without overflow.
    EXPECT_EQ(SpanOf(DataRange{0, 0, ElementType::LWord, 8192}), (BitSpan{0, 65536 * 8}));
}

TEST(DataRange, OneElementOfAWidthIsThatAddress)
{
    EXPECT_EQ(SingleAddress({88, 5, ElementType::Bool, 1}), (DataAddress{Width::Bit, 88, 5}));
    EXPECT_EQ(SingleAddress({58, 0, ElementType::USInt, 1}), (DataAddress{Width::Byte, 58, 0}));
    EXPECT_EQ(SingleAddress({79, 0, ElementType::S5Time, 1}), (DataAddress{Width::Word, 79, 0}));
    EXPECT_EQ(SingleAddress({1006, 0, ElementType::Real, 1}), (DataAddress{Width::DoubleWord, 1006, 0}));
    // Two elements have no single address, and neither has one LReal, whose 64 bits exceed a
    // double word.
    EXPECT_FALSE(SingleAddress({79, 0, ElementType::Int, 2}));
    EXPECT_FALSE(SingleAddress({1006, 0, ElementType::LReal, 1}));
}

} // namespace
} // namespace tavrino::s7
