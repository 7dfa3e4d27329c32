/*
 * Checks the functions that turn a position on a screen into an address in DB59 or a setup line.
 * Indices count from 0 while the numbers shown on the panel count from 1, so the tests pin the
 * first and last index of an area, where an error of one shows.
 */
#include "core/screen_addresses.h"

#include <gtest/gtest.h>

namespace tavrino {
namespace {

TEST(SetupScreenAddresses, GroupFiveFunctionThreePlus)
{
    // Group 5, function 3, plus side as indices. A group takes 32 bits and a function 2, so the
    // offset is 4 * 32 + 2 * 2 + 1 = 133, which is 16 bytes and 5 bits past the base.
    const int offset = SetupBitOffset(4, 2, 1);
    EXPECT_EQ(offset, 133);
    EXPECT_EQ(EndPositionAddress(kSetupScreen1.endPositionBase, offset), "DB59.DBX146.5");
    EXPECT_EQ(ReleaseArrowAddress(kSetupScreen1.releaseArrowBase, offset), "DB59.DBX214.5");
    EXPECT_EQ(GroupPointerAddress(bases::kGroupPointer, kSetupScreen1.groupColumnOffset, 4), "DB59.DBX194.4");
    // One line per function, 16 per group: 101 + 4 * 16 + 2 = 167.
    EXPECT_EQ(SetupScreenLine(kSetupScreen1.setupLineBase, 4, 2), 167);
}

TEST(SetupScreenAddresses, EndsOfBothConfigurations)
{
    // The highest offset, 15 * 32 + 15 * 2 + 1 = 511, is the last bit of a 64-byte area.
    const int last = SetupBitOffset(15, 15, 1);
    EXPECT_EQ(last, 511);
    EXPECT_EQ(EndPositionAddress(kSetupScreen1.endPositionBase, last), "DB59.DBX193.7");
    EXPECT_EQ(ReleaseArrowAddress(kSetupScreen1.releaseArrowBase, last), "DB59.DBX261.7");
    EXPECT_EQ(GroupPointerAddress(bases::kGroupPointer, kSetupScreen1.groupColumnOffset, 15),
              "DB59.DBX195.7");
    EXPECT_EQ(SetupScreenLine(kSetupScreen1.setupLineBase, 15, 15), 356);
    EXPECT_EQ(MovementNumber(kSetupScreen1.groupColumnOffset, 15, 15), 256);

    // The second configuration continues the count of the first: its pointers start at byte 196,
    // after 195.7, and its movements at 257, after 256.
    EXPECT_EQ(EndPositionAddress(kSetupScreen2.endPositionBase, 0), "DB59.DBX194.0");
    EXPECT_EQ(ReleaseArrowAddress(kSetupScreen2.releaseArrowBase, 0), "DB59.DBX262.0");
    EXPECT_EQ(GroupPointerAddress(bases::kGroupPointer, kSetupScreen2.groupColumnOffset, 0), "DB59.DBX196.0");
    EXPECT_EQ(SetupScreenLine(kSetupScreen2.setupLineBase, 0, 0), 401);
    EXPECT_EQ(MovementNumber(kSetupScreen2.groupColumnOffset, 0, 0), 257);
}

TEST(OtherScreenAddresses, FirstAndLastItemOfEachArea)
{
    EXPECT_EQ(FaultAddress(0), "DB59.DBX262.0");
    // 36 bits are 4 bytes and 4 bits, so the address is 262 + 4 = 266, bit 4.
    EXPECT_EQ(FaultAddress(36), "DB59.DBX266.4");
    EXPECT_EQ(FaultAddress(kFaultCount - 1), "DB59.DBX293.7");
    EXPECT_EQ(MessageAddress(kMessageCount - 1), "DB59.DBX129.7");

    EXPECT_EQ(SwitchOnPlusAddress(0), "DB59.DBX1780.0");
    EXPECT_EQ(SwitchOnMinusAddress(0), "DB59.DBX1780.1");
    // Plus and minus alternate, so condition index 4 has its minus bit at 4 * 2 + 1 = 9, which is
    // byte 1, bit 1 of the area.
    EXPECT_EQ(SwitchOnMinusAddress(4), "DB59.DBX1781.1");
    EXPECT_EQ(SwitchOnMinusAddress(kSwitchOnConditionCount - 1), "DB59.DBX1791.7");
    // The line counts from 1: 32 + 15 + 1 = 48.
    EXPECT_EQ(SwitchOnSetupLine(32, 15), 48);

    EXPECT_EQ(CycleTypeAddress(7), "DB59.DBX90.7");
    EXPECT_EQ(CycleTypeSetupLine(kCycleTypeSetupLineBase, 7), 1058);

    EXPECT_EQ(WorkpiecePresentAddress(15), "DB59.DBX297.6");
    EXPECT_EQ(WorkpieceOkAddress(15), "DB59.DBX297.7");
    EXPECT_EQ(WorkpieceSetupLine(kWorkpieceSetupLineBase, 0, 1), 51);
    // Two lines per workpiece: index 15 lies 30 lines after index 0, and column 2 one after column
    // 1, so 51 + 30 + 1 = 82.
    EXPECT_EQ(WorkpieceSetupLine(kWorkpieceSetupLineBase, 15, 2), 82);
}

} // namespace
} // namespace tavrino
