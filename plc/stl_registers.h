// What the DB and DI registers of STL hold while a block's statements are
// read from top to bottom: the block that AUF/OPN, TDB/CDB, CALL or a fully
// qualified operand left there, or unknown. At a jump label they hold what
// every way there agrees on: the statement before it, unless that jumps
// away or ends the block, and each forward jump to it. A jump back adds
// nothing: the statements after its label were read before it was seen.
// The jumps of a jump list (SPL/JL) all carry the state at the SPL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "s7/address.h"
#include "s7/areas.h"

namespace tavrino::plc {

// What a register holds: a known block, or unknown.
struct StlRegister {
    bool known = false;
    std::int32_t block = 0;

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

struct StlRegisters {
    StlRegister db;
    StlRegister di;
    bool reachable = true; // false after an unconditional jump or block end

    StlRegister& Of(s7::BlockRegister reg)
    {
        return reg == s7::BlockRegister::Di ? di : db;
    }
    const StlRegister& Of(s7::BlockRegister reg) const
    {
        return reg == s7::BlockRegister::Di ? di : db;
    }
    friend bool operator==(const StlRegisters&, const StlRegisters&) = default;
};

// The state where two ways meet: a register known only when both ways agree
// on it; a way that cannot be taken adds nothing.
StlRegisters Merge(const StlRegisters& a, const StlRegisters& b);

// The registers down the statements of one block.
class StlRegisterTracker {
public:
    // A block starts: both registers unknown, no labels.
    void StartBlock();

    // The registers as the current statement finds them.
    StlRegisters& Now()
    {
        return now_;
    }
    const StlRegisters& Now() const
    {
        return now_;
    }

    // A statement starts, with its jump label or none.
    void StatementStarts(std::string_view label)
    {
        if (!label.empty()) {
            AtLabel(label);
        } else if (!now_.reachable) {
            // Code that no known way reaches: assume nothing.
            now_ = {};
        }
    }
    // Between an SPL/JL and the end of the unlabelled SPA/JU lines after it,
    // its list of jumps; any other statement ends it.
    bool InJumpList() const
    {
        return inJumpList_;
    }
    void LeaveJumpList()
    {
        inJumpList_ = false;
    }
    // A conditional jump (SPB, JC, LOOP ...) to the label `target`.
    void Jump(std::string_view target);
    // SPA, JU: the statement after it is reached only by jumps.
    void JumpAlways(std::string_view target);
    // SPL, JL: its own target, and the SPA lines that follow it.
    void JumpList(std::string_view target);
    // BE, BEA, BEU: the statement after it is reached only by jumps.
    void Leave()
    {
        now_.reachable = false;
    }

private:
    void AtLabel(std::string_view label);
    void JumpTo(std::string_view target, const StlRegisters& from);

    StlRegisters now_;
    bool inJumpList_ = false;
    StlRegisters listState_;
    // Labels passed in this block, and the states that forward jumps carry
    // to labels still ahead (names in upper case).
    std::vector<std::string> passed_;
    std::vector<std::pair<std::string, StlRegisters>> ahead_;
};

} // namespace tavrino::plc
