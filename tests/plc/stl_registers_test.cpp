// The DB and DI registers down a block: where ways meet at a label, what
// forward jumps, jumps back and jump lists carry, and a new block.
#include "plc/stl_registers.h"

#include <gtest/gtest.h>

namespace tavrino::plc {
namespace {

constexpr StlRegister kUnknown{};

constexpr StlRegister Holding(std::int32_t block)
{
    return {true, block};
}

TEST(StlRegisters, TwoWaysKeepOnlyWhatTheyAgreeOn)
{
    const StlRegisters a{Holding(59), Holding(60), true};
    const StlRegisters b{Holding(59), Holding(61), true};
    EXPECT_EQ(Merge(a, b), (StlRegisters{Holding(59), kUnknown, true}));
    EXPECT_EQ(Merge(a, StlRegisters{kUnknown, Holding(60), true}),
              (StlRegisters{kUnknown, Holding(60), true}));
    // A way that cannot be taken adds nothing, on either side.
    const StlRegisters gone{Holding(1), Holding(2), false};
    EXPECT_EQ(Merge(a, gone), a);
    EXPECT_EQ(Merge(gone, b), b);
}

TEST(StlRegisters, ALabelMeetsTheWayBeforeItAndTheForwardJumps)
{
    StlRegisterTracker registers;
    registers.StartBlock();
    registers.Now().db = Holding(59);
    registers.Jump("M1");
    registers.Now().db = Holding(60);
    registers.Jump("m1 ;");
    registers.Now().db = Holding(59);
    registers.StatementStarts("M1");
    EXPECT_EQ(registers.Now().db, kUnknown);

    // After an unconditional jump only the jumps to the label count.
    registers.Now() = {Holding(59), Holding(61), true};
    registers.Jump("M2");
    registers.Now().db = Holding(60);
    registers.JumpAlways("M3");
    EXPECT_FALSE(registers.Now().reachable);
    registers.StatementStarts("M2");
    EXPECT_EQ(registers.Now(), (StlRegisters{Holding(59), Holding(61), true}));

    // A label that no known way reaches assumes nothing, and so does an
    // unlabelled statement after the block is left.
    registers.Leave();
    registers.StatementStarts("M4");
    EXPECT_EQ(registers.Now(), StlRegisters{});
    registers.Now().db = Holding(59);
    registers.Leave();
    registers.StatementStarts({});
    EXPECT_EQ(registers.Now(), StlRegisters{});
}

TEST(StlRegisters, JumpsBackAndJumpsOfAnEarlierBlockCarryNothing)
{
    StlRegisterTracker registers;
    registers.StartBlock();
    registers.StatementStarts("LOOP1");
    registers.Now().db = Holding(59);
    // Read already with what the way from above brought.
    registers.Jump("LOOP1");
    EXPECT_EQ(registers.Now().db, Holding(59));
    registers.Now().db = Holding(60);
    registers.Jump("NEXT");

    registers.StartBlock();
    EXPECT_EQ(registers.Now(), StlRegisters{});
    registers.Now().db = Holding(59);
    registers.StatementStarts("NEXT");
    EXPECT_EQ(registers.Now().db, Holding(59));
}

TEST(StlRegisters, TheJumpsOfAJumpListCarryTheStateAtTheList)
{
    StlRegisterTracker registers;
    registers.StartBlock();
    registers.Now().db = Holding(59);
    registers.JumpList("LEND");
    registers.JumpAlways("L0");
    // A jump list's SPA lines change nothing between them; here the
    // register is changed to show which state the jumps carry.
    registers.Now() = {Holding(60), kUnknown, true};
    registers.JumpAlways("L1");
    registers.LeaveJumpList();
    registers.Now() = {Holding(61), kUnknown, true};
    registers.JumpAlways("L2");

    // Each label reached only by the jumps to it.
    const auto atLabel = [&registers](std::string_view label) {
        registers.Leave();
        registers.StatementStarts(label);
        return registers.Now().db;
    };
    EXPECT_EQ(atLabel("L0"), Holding(59));
    EXPECT_EQ(atLabel("L1"), Holding(59));
    EXPECT_EQ(atLabel("L2"), Holding(61));
    EXPECT_EQ(atLabel("LEND"), Holding(59));
}

} // namespace
} // namespace tavrino::plc
