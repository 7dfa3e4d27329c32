// The registers where ways meet, and the flow graph of a block: the states
// at its labels over forward jumps, jumps back and jump lists, and which
// statements reach which.
#include "plc/stl_registers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavrino::plc {
namespace {

constexpr StlRegister Holding(std::int32_t block)
{
    return StlRegister::Holding(block);
}

StlRegisters Db(StlRegister db)
{
    StlRegisters state;
    state.db = db;
    return state;
}

TEST(StlRegisters, TwoWaysKeepOnlyWhatTheyAgreeOnAndTellWhyNot)
{
    StlRegisters a = Db(Holding(59));
    a.di = Holding(60);
    a.ar1 = {true, {StlPointer::Area::Db, 80}};
    StlRegisters b = a;
    b.di = Holding(61);
    const StlRegisters merged = Merge(a, b);
    EXPECT_EQ(merged.db, Holding(59));
    EXPECT_EQ(merged.di, StlRegister::Unknown(StlUnknown::Differs));
    EXPECT_EQ(merged.ar1, a.ar1);
    b.ar1.pointer.bits = 96;
    EXPECT_FALSE(Merge(a, b).ar1.known);

    // An unknown register keeps its reason against a known one; of two
    // reasons the later in the list wins, and Differs yields to any.
    EXPECT_EQ(Merge(a, Db(StlRegister::Unknown(StlUnknown::Call))).db,
              StlRegister::Unknown(StlUnknown::Call));
    EXPECT_EQ(
        Merge(Db(StlRegister::Unknown(StlUnknown::Differs)), Db(StlRegister::Unknown(StlUnknown::BlockStart)))
            .db,
        StlRegister::Unknown(StlUnknown::BlockStart));
    EXPECT_EQ(UnknownReason(StlRegister::Unknown(StlUnknown::Call), s7::BlockRegister::Di),
              "DI register unknown after a CALL");

    // A way that cannot be taken adds nothing, on either side.
    StlRegisters gone = Db(Holding(1));
    gone.reachable = false;
    EXPECT_EQ(Merge(a, gone), a);
    EXPECT_EQ(Merge(gone, b), b);
}

// A block of statements that each open a block (or not), with their labels
// and jumps.
struct Statement {
    std::string_view label;
    StlFlow flow = StlFlow::Next;
    std::string_view target;
    std::int32_t opens = 0; // 0: none
};

struct Solved {
    StlFlowGraph graph;
    std::vector<std::optional<StlRegister>> atLabel; // the DB register where a run starts
};

void Solve(const std::vector<Statement>& statements, Solved& solved)
{
    for (const Statement& s : statements) {
        solved.graph.Add(s.label, s.flow, s.target);
    }
    solved.graph.Solve(StlRegisters{}, false, [&](std::size_t first, std::size_t last, StlRegisters& state) {
        for (std::size_t i = first; i <= last; ++i) {
            if (statements[i].opens != 0) {
                state.db = Holding(statements[i].opens);
            }
        }
    });
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const StlRegisters* state = solved.graph.StateAt(i);
        solved.atLabel.push_back(state && state->reachable ? std::optional(state->db) : std::nullopt);
    }
}

TEST(StlFlowGraph, StatesMeetAtLabelsOverJumpsForwardAndBack)
{
    {
        SCOPED_TRACE("a loop whose body opens another block than the way in");
        Solved s;
        Solve({{{}, StlFlow::Next, {}, 60},
               {"M1", StlFlow::Next, {}, 0},
               {{}, StlFlow::Next, {}, 59},
               {{}, StlFlow::Jump, "m1", 0},
               {{}, StlFlow::Next, {}, 0}},
              s);
        EXPECT_EQ(s.atLabel[1], StlRegister::Unknown(StlUnknown::Differs));
        EXPECT_EQ(s.atLabel[4], Holding(59));
    }
    {
        SCOPED_TRACE("a jump back where all ways agree");
        Solved s;
        Solve({{{}, StlFlow::Next, {}, 59},
               {"M1", StlFlow::Next, {}, 0},
               {{}, StlFlow::Next, {}, 59},
               {{}, StlFlow::Jump, "M1", 0}},
              s);
        EXPECT_EQ(s.atLabel[1], Holding(59));
    }
    {
        SCOPED_TRACE("after SPA only the jumps count; a label no way reaches has no state");
        Solved s;
        Solve({{{}, StlFlow::Next, {}, 59},
               {{}, StlFlow::Jump, "M2", 0},
               {{}, StlFlow::Next, {}, 60},
               {{}, StlFlow::Always, "M3", 0},
               {"M2", StlFlow::Next, {}, 0},
               {{}, StlFlow::End, {}, 0},
               {"M4", StlFlow::Next, {}, 0},
               {"M3", StlFlow::Next, {}, 0}},
              s);
        EXPECT_EQ(s.atLabel[4], Holding(59));
        EXPECT_EQ(s.atLabel[6], std::nullopt);
        EXPECT_EQ(s.atLabel[7], Holding(60));
    }
    {
        SCOPED_TRACE("a jump list carries the state at the list to each target, and its own label");
        Solved s;
        Solve({{{}, StlFlow::Next, {}, 59},
               {{}, StlFlow::List, "LEND", 0},
               {{}, StlFlow::ListEntry, "L0", 0},
               {{}, StlFlow::ListEntry, "L1", 0},
               {"LEND", StlFlow::End, {}, 0},
               {"L0", StlFlow::Next, {}, 60},
               {"L1", StlFlow::Next, {}, 0}},
              s);
        EXPECT_EQ(s.atLabel[4], Holding(59));
        EXPECT_EQ(s.atLabel[5], Holding(59));
        EXPECT_EQ(s.atLabel[6], StlRegister::Unknown(StlUnknown::Differs));
    }
}

TEST(StlFlowGraph, ReachBetweenStatements)
{
    // 0: SPB M1   1: = x   2: SPA M2   3: M1: = x   4: M2: = y   5: LOOP M0 (none)
    StlFlowGraph graph;
    graph.Add({}, StlFlow::Jump, "M1");
    graph.Add({}, StlFlow::Next, {});
    graph.Add({}, StlFlow::Always, "M2");
    graph.Add("M1", StlFlow::Next, {});
    graph.Add("M2", StlFlow::Next, {});
    graph.Solve(StlRegisters{}, false, [](std::size_t, std::size_t, StlRegisters&) {});
    std::vector<bool> runs;
    std::size_t budget = 1000;
    ASSERT_TRUE(graph.Reachable(1, runs, budget));
    EXPECT_FALSE(graph.Reaches(1, 3, runs));
    EXPECT_TRUE(graph.Reaches(1, 4, runs));
    ASSERT_TRUE(graph.Reachable(3, runs, budget));
    EXPECT_FALSE(graph.Reaches(3, 1, runs));
    EXPECT_TRUE(graph.Reaches(3, 4, runs));
    // Too little budget: no answer.
    std::size_t none = 0;
    EXPECT_FALSE(graph.Reachable(0, runs, none));
}

} // namespace
} // namespace tavrino::plc
