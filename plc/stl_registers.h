// What the DB and DI registers and the address registers AR1 and AR2 of STL
// hold at a statement of a block, and the block's flow graph that carries
// them there. A register holds a known block (AUF/OPN, TDB/CDB, a fully
// qualified operand) or a pointer constant (LAR1 P#DBX 10.0), or is unknown,
// and then remembers why. The flow graph joins the statements of a block by
// their fall-through, the jumps (backward too, and LOOP) and the jumps of a
// jump list (SPL/JL with its SPA lines); BE, BEA, BEU and SPA end a path. At
// a label a register keeps what every way into it agrees on; the states are
// carried around the graph until none changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "s7/address.h"
#include "s7/areas.h"
#include "stl_operand.h"

namespace tavrino::plc {

// Why a register is unknown. The order counts where two ways meet, both with
// the register unknown: the later reason is kept. Differs comes first, so
// that where ways bring different blocks and another brings a reason, that
// reason is told.
enum class StlUnknown : std::uint8_t {
    Differs,       // the ways into a label bring different blocks
    BlockStart,    // nothing opened yet
    Unreached,     // code after SPA or a block end that no jump reaches
    Call,          // a CALL, UC or CC: the called block leaves its own
    IndirectOpen,  // AUF [..]
    ParameterOpen, // AUF #Param, AUF "Symbol" of another block
    BadOpen,       // AUF of an operand that does not read
    LongBlock,     // beyond what is kept of a very long block
};

// What a DB or DI register holds: a known block, or unknown and why.
struct StlRegister {
    bool known = false;
    std::int32_t block = 0;
    StlUnknown why = StlUnknown::BlockStart;

    static constexpr StlRegister Holding(std::int32_t block)
    {
        return {true, block, StlUnknown::BlockStart};
    }
    static constexpr StlRegister Unknown(StlUnknown why)
    {
        return {false, 0, why};
    }
    bool HoldsPanel() const
    {
        return known && block == s7::kPanelBlock;
    }
    bool HoldsOther() const
    {
        return known && block != s7::kPanelBlock;
    }
    friend bool operator==(const StlRegister&, const StlRegister&) = default;
};

// Why a short or indirect access through this register cannot be placed: a
// static text ("DB register unknown after a CALL").
std::string_view UnknownReason(const StlRegister& reg, s7::BlockRegister which);

// What an address register holds: a pointer constant, or unknown.
struct StlAddressRegister {
    bool known = false;
    StlPointer pointer;

    friend bool operator==(const StlAddressRegister&, const StlAddressRegister&) = default;
};

struct StlRegisters {
    StlRegister db;
    StlRegister di;
    StlAddressRegister ar1;
    StlAddressRegister ar2;
    bool reachable = true; // false where no way reaches yet

    StlRegister& Of(s7::BlockRegister reg)
    {
        return reg == s7::BlockRegister::Di ? di : db;
    }
    const StlRegister& Of(s7::BlockRegister reg) const
    {
        return reg == s7::BlockRegister::Di ? di : db;
    }
    StlAddressRegister& Address(int which)
    {
        return which == 2 ? ar2 : ar1;
    }
    const StlAddressRegister& Address(int which) const
    {
        return which == 2 ? ar2 : ar1;
    }
    // Every register unknown for `why`.
    static StlRegisters Unknown(StlUnknown why)
    {
        return {StlRegister::Unknown(why), StlRegister::Unknown(why), {}, {}, true};
    }
    friend bool operator==(const StlRegisters&, const StlRegisters&) = default;
};

// The state where two ways meet: a register known only when both ways agree
// on it; a way that cannot be taken adds nothing.
StlRegisters Merge(const StlRegisters& a, const StlRegisters& b);

// How a statement goes on in the flow of its block.
enum class StlFlow : std::uint8_t {
    Next,      // to the statement after it
    Jump,      // SPB, JC, LOOP ...: to its label, or the statement after it
    Always,    // SPA, JU: to its label only
    List,      // SPL, JL: to its label or one of the SPA lines after it
    ListEntry, // an SPA line of a jump list: to its label only
    End,       // BE, BEA, BEU: out of the block
};

// The flow graph of one block's statements (those the reader keeps, in
// order, numbered from 0), cut into straight runs (basic blocks) at labels
// and after jumps.
class StlFlowGraph {
public:
    void Clear();
    std::size_t Size() const
    {
        return flow_.size();
    }
    // The next statement: its label (empty for none), how it goes on and
    // the label it jumps to.
    void Add(std::string_view label, StlFlow flow, std::string_view target);

    // Carries the states from `entry` at statement 0 through the graph until
    // none changes. `run(first, last, state)` runs statements first to last
    // (one straight run) on the state. With `labelsOpen`, every label may
    // also be reached from elsewhere with all unknown for LongBlock (the
    // rest of a block too long to keep).
    using Run = std::function<void(std::size_t first, std::size_t last, StlRegisters& state)>;
    void Solve(const StlRegisters& entry, bool labelsOpen, const Run& run);
    // The state at the start of the run that statement `index` starts, when
    // it starts one; nullptr otherwise. After Solve.
    const StlRegisters* StateAt(std::size_t index) const
    {
        const std::uint32_t run = runOf_[index];
        return runStart_[run] == index ? &in_[run] : nullptr;
    }

    // Reach between statements, for the assignments of one bit: marks in
    // `reachedRuns` the runs that a way leaving statement `from`'s run
    // reaches (from's own run only when a way leads back to it). False
    // when the work would exceed `budget`, which it lowers by the work
    // done.
    bool Reachable(std::size_t from, std::vector<bool>& reachedRuns, std::size_t& budget) const;
    // True when `to` is reached from `from`, given the runs Reachable found.
    bool Reaches(std::size_t from, std::size_t to, const std::vector<bool>& reachedRuns) const
    {
        return (runOf_[from] == runOf_[to] && to > from) || reachedRuns[runOf_[to]];
    }
    // The runs reached from statement 0, its own run included.
    void ReachableFromStart(std::vector<bool>& reachedRuns) const;
    bool ReachesFromStart(std::size_t to, const std::vector<bool>& reachedRuns) const
    {
        return reachedRuns[runOf_[to]];
    }

private:
    void Build();
    void JumpsTo(std::uint32_t target, std::vector<std::uint32_t>& runs) const;

    std::vector<StlFlow> flow_;
    // The statements that jump, in order, and their labels in upper case.
    std::vector<std::pair<std::uint32_t, std::string>> targets_;
    // The labels in upper case and their statements, sorted when built.
    std::vector<std::pair<std::string, std::uint32_t>> labels_;
    std::vector<char> labelled_; // a byte each: cheaper to add to than bits
    // Runs: the first statement of each, the run of each statement, the
    // successors of each (succ_ from succFirst_[run] to succFirst_[run +
    // 1]), the state at the start of each.
    std::vector<std::uint32_t> runStart_;
    std::vector<std::uint32_t> runOf_;
    std::vector<std::uint32_t> succFirst_;
    std::vector<std::uint32_t> succ_;
    std::vector<StlRegisters> in_;
    std::vector<char> waiting_; // runs waiting to be run again
};

} // namespace tavrino::plc
