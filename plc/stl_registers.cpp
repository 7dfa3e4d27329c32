/*
 * Carries the DB, DI and address registers through a block's jumps until no state changes.
 * Statements go in through Add, in block order; Solve has Build cut them into runs, entered at the
 * top and left at the bottom, and passes register states from run to run, joining them with Merge
 * where ways meet. The graph knows flow and labels alone: what statements do to the registers is
 * left to the callback given to Solve. The two reachability searches read the runs and successor
 * lists that Build leaves, so they have to come after it.
 */
#include "stl_registers.h"

#include <algorithm>
#include <functional>

#include "s7/cursor.h"

namespace tavrino::plc {
namespace {

// An unknown side wins over a known one and keeps its reason: DB59 met with DB59 stays, with DB60
// it turns unknown as Differs.
StlRegister Meet(const StlRegister& a, const StlRegister& b)
{
    if (a == b) {
        return a;
    }
    if (a.known && b.known) {
        return StlRegister::Unknown(StlUnknown::Differs);
    }
    // Taking the larger reason gives the same result from either side and lets a reason only move
    // upwards, which Solve needs in order to come to an end.
    if (!a.known && !b.known) {
        return StlRegister::Unknown(std::max(a.why, b.why));
    }
    return a.known ? b : a;
}

// Carries no reason, unlike the block registers: any difference falls back to the default value.
StlAddressRegister Meet(const StlAddressRegister& a, const StlAddressRegister& b)
{
    return a == b ? a : StlAddressRegister{};
}

} // namespace

// Looks at the reason alone, not at whether the register is known, so it has a meaning only for an
// unknown one. The views are of string literals and stay valid.
std::string_view UnknownReason(const StlRegister& reg, s7::BlockRegister which)
{
    const bool db = which == s7::BlockRegister::Db;
    switch (reg.why) {
    case StlUnknown::Differs:
        return db ? "DB register differs between jumps to a label"
                  : "DI register differs between jumps to a label";
    case StlUnknown::BlockStart:
        return db ? "DB register unknown at block start" : "DI register unknown at block start";
    case StlUnknown::Unreached:
        return db ? "DB register unknown in code no jump reaches"
                  : "DI register unknown in code no jump reaches";
    case StlUnknown::Call:
        return db ? "DB register unknown after a CALL" : "DI register unknown after a CALL";
    case StlUnknown::IndirectOpen:
        return "indirect open (AUF [..])";
    case StlUnknown::ParameterOpen:
        return "block opened through a parameter or symbol";
    case StlUnknown::BadOpen:
        return "unreadable AUF";
    case StlUnknown::LongBlock:
        return "block too long to follow its jumps";
    }
    return "register unknown";
}

// An unreachable state is neutral here: the first state to arrive at a run is taken whole instead
// of being met with the placeholder that Solve starts from.
StlRegisters Merge(const StlRegisters& a, const StlRegisters& b)
{
    if (!a.reachable) {
        return b;
    }
    if (!b.reachable) {
        return a;
    }
    return {Meet(a.db, b.db), Meet(a.di, b.di), Meet(a.ar1, b.ar1), Meet(a.ar2, b.ar2), true};
}

void StlFlowGraph::Clear()
{
    flow_.clear();
    targets_.clear();
    labels_.clear();
    labelled_.clear();
    runStart_.clear();
    runOf_.clear();
    succFirst_.clear();
    succ_.clear();
    in_.clear();
}

// A statement's index is its place in the order of the calls, so targets_ grows already sorted by
// index, as the binary search in JumpsTo needs. Labels and targets are both upper-cased, so they
// match whatever their case.
void StlFlowGraph::Add(std::string_view label, StlFlow flow, std::string_view target)
{
    const auto index = static_cast<std::uint32_t>(flow_.size());
    flow_.push_back(flow);
    labelled_.push_back(label.empty() ? 0 : 1);
    if (!label.empty()) {
        labels_.emplace_back(s7::UpperCase(label), index);
    }
    if (flow != StlFlow::Next && flow != StlFlow::End) {
        s7::Cursor c(target);
        targets_.emplace_back(index, s7::UpperCase(c.Word()));
    }
}

// Appends the runs that a statement's jump leads to. Needs labels_ sorted and runOf_ filled, which
// Build does before its first call.
void StlFlowGraph::JumpsTo(std::uint32_t statement, std::vector<std::uint32_t>& runs) const
{
    const auto target =
        std::lower_bound(targets_.begin(), targets_.end(), statement,
                         [](const auto& entry, std::uint32_t at) { return entry.first < at; });
    if (target == targets_.end() || target->first != statement) {
        return;
    }
    // A label written twice: either may be meant. A label not in the block:
    // the jump leads nowhere we can follow.
    const std::string_view name = target->second;
    auto it = std::lower_bound(labels_.begin(), labels_.end(), name,
                               [](const auto& entry, std::string_view n) { return entry.first < n; });
    for (; it != labels_.end() && it->first == name; ++it) {
        runs.push_back(runOf_[it->second]);
    }
}

// A run starts at the first statement, at a label and after any flow other than Next. With Next, a
// Jump to M1, Next, M1: Next, End, runStart_ is 0, 2, 3 and runOf_ is 0, 0, 1, 2, 2; succ_ becomes
// 1, 2, 2 and succFirst_ 0, 2, 3, 3.
void StlFlowGraph::Build()
{
    std::sort(labels_.begin(), labels_.end());
    const std::size_t n = flow_.size();
    runStart_.clear();
    runOf_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || labelled_[i] || flow_[i - 1] != StlFlow::Next) {
            runStart_.push_back(static_cast<std::uint32_t>(i));
        }
        runOf_[i] = static_cast<std::uint32_t>(runStart_.size() - 1);
    }
    // Has one entry more than there are runs, so that the successors of run r lie from
    // succFirst_[r] up to, not including, succFirst_[r + 1], for the last run too.
    succFirst_.assign(1, 0);
    succ_.clear();
    for (std::size_t run = 0; run < runStart_.size(); ++run) {
        const std::size_t last = run + 1 < runStart_.size() ? runStart_[run + 1] - 1 : n - 1;
        const auto last32 = static_cast<std::uint32_t>(last);
        const bool hasNext = last + 1 < n;
        switch (flow_[last]) {
        case StlFlow::Next:
        case StlFlow::Jump:
            if (hasNext) {
                succ_.push_back(runOf_[last + 1]);
            }
            if (flow_[last] == StlFlow::Jump) {
                JumpsTo(last32, succ_);
            }
            break;
        case StlFlow::Always:
        case StlFlow::ListEntry:
            JumpsTo(last32, succ_);
            break;
        // Goes to its own target or to one of the entries right after it. With the list at 4 and
        // entries at 5 and 6, the runs of 5 and 6 follow, but not that of 7.
        case StlFlow::List: {
            JumpsTo(last32, succ_);
            std::size_t entry = last + 1;
            while (entry < n && flow_[entry] == StlFlow::ListEntry) {
                succ_.push_back(runOf_[entry]);
                ++entry;
            }
            if (entry == last + 1 && hasNext) {
                // A list without its SPA lines: assume it may go on.
                succ_.push_back(runOf_[last + 1]);
            }
            break;
        }
        case StlFlow::End:
            break;
        }
        succFirst_.push_back(static_cast<std::uint32_t>(succ_.size()));
    }
}

// The callback gets a run's first and last statement, both included, and the state to change. It
// may see a run several times, the last time with the final state, and never sees a run that no
// state reaches.
void StlFlowGraph::Solve(const StlRegisters& entry, bool labelsOpen, const Run& run)
{
    Build();
    const std::size_t runs = runStart_.size();
    StlRegisters nowhere;
    nowhere.reachable = false;
    in_.assign(runs, nowhere);
    if (runs == 0) {
        return;
    }
    // The lowest run first: a block without jumps back is done in one pass.
    // `lowest` is at or below every run waiting.
    std::vector<char>& waiting = waiting_;
    waiting.assign(runs, 0);
    std::size_t lowest = 0;
    std::size_t waitingCount = 0;
    const auto enqueue = [&](std::uint32_t r) {
        if (waiting[r] == 0) {
            waiting[r] = 1;
            ++waitingCount;
            lowest = std::min<std::size_t>(lowest, r);
        }
    };
    in_[0] = entry;
    enqueue(0);
    // Unlabelled code after SPA or a block end is reached by no way we
    // know of; it may still be reached by one we do not read (a label
    // written in a way not understood): it starts with all unknown, and its
    // jumps count.
    for (std::uint32_t r = 1; r < runs; ++r) {
        const std::uint32_t first = runStart_[r];
        const StlFlow before = flow_[first - 1];
        // List entries are left out because their list leads to them; labelled runs wait for a
        // jump to bring them a state.
        if (!labelled_[first] && flow_[first] != StlFlow::ListEntry &&
            (before == StlFlow::Always || before == StlFlow::ListEntry || before == StlFlow::End)) {
            in_[r] = StlRegisters::Unknown(StlUnknown::Unreached);
            enqueue(r);
        }
    }
    // Statements beyond the kept ones may jump to any label here, so no labelled run can rely on
    // what the known jumps bring.
    if (labelsOpen) {
        for (std::uint32_t r = 0; r < runs; ++r) {
            if (labelled_[runStart_[r]]) {
                in_[r] = Merge(in_[r], StlRegisters::Unknown(StlUnknown::LongBlock));
                enqueue(r);
            }
        }
    }
    while (waitingCount > 0) {
        // Stays in range because at least one run is waiting and none lies below `lowest`.
        while (waiting[lowest] == 0) {
            ++lowest;
        }
        const auto r = static_cast<std::uint32_t>(lowest);
        // Cleared before the successors are looked at, so that a run jumping to itself can be
        // queued again.
        waiting[r] = 0;
        --waitingCount;
        StlRegisters state = in_[r];
        const std::size_t last = r + 1 < runs ? runStart_[r + 1] - 1 : flow_.size() - 1;
        run(runStart_[r], last, state);
        for (std::uint32_t s = succFirst_[r]; s < succFirst_[r + 1]; ++s) {
            const std::uint32_t next = succ_[s];
            // If a loop is entered with DB59 and leaves DB60, its start becomes unknown (Differs)
            // and is run again; DB60 then changes nothing more and the loop is settled.
            StlRegisters merged = Merge(in_[next], state);
            if (!(merged == in_[next])) {
                in_[next] = merged;
                enqueue(next);
            }
        }
    }
}

// Starts from the successors of the run holding `from`, so that run is marked only if a way leads
// back to it. The marks are by run, not by statement. False means the budget ran out and the marks
// are incomplete.
bool StlFlowGraph::Reachable(std::size_t from, std::vector<bool>& reachedRuns, std::size_t& budget) const
{
    reachedRuns.assign(runStart_.size(), false);
    std::vector<std::uint32_t> stack;
    const std::uint32_t start = runOf_[from];
    for (std::uint32_t s = succFirst_[start]; s < succFirst_[start + 1]; ++s) {
        stack.push_back(succ_[s]);
    }
    while (!stack.empty()) {
        const std::uint32_t r = stack.back();
        stack.pop_back();
        if (reachedRuns[r]) {
            continue;
        }
        reachedRuns[r] = true;
        // A run with two successors costs 3. The budget is the caller's variable, so what one
        // search spends is gone for the next.
        const std::size_t work = 1 + succFirst_[r + 1] - succFirst_[r];
        if (work > budget) {
            return false;
        }
        budget -= work;
        for (std::uint32_t s = succFirst_[r]; s < succFirst_[r + 1]; ++s) {
            stack.push_back(succ_[s]);
        }
    }
    return true;
}

// Marks the first run itself, and follows real edges only: unlabelled code after a jump, which
// Solve starts with unknown registers, stays unmarked unless something leads to it.
void StlFlowGraph::ReachableFromStart(std::vector<bool>& reachedRuns) const
{
    reachedRuns.assign(runStart_.size(), false);
    if (runStart_.empty()) {
        return;
    }
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const std::uint32_t r = stack.back();
        stack.pop_back();
        if (reachedRuns[r]) {
            continue;
        }
        reachedRuns[r] = true;
        for (std::uint32_t s = succFirst_[r]; s < succFirst_[r + 1]; ++s) {
            stack.push_back(succ_[s]);
        }
    }
}

} // namespace tavrino::plc
