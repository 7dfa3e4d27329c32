#include "stl_registers.h"

#include <algorithm>

#include "s7/cursor.h"

namespace tavrino::plc {
namespace {

// A block has a few hundred labels at most; beyond this keep no more.
constexpr std::size_t kLabels = 4096;

StlRegister Meet(const StlRegister& a, const StlRegister& b)
{
    return a.known && b.known && a.block == b.block ? a : StlRegister{};
}

} // namespace

StlRegisters Merge(const StlRegisters& a, const StlRegisters& b)
{
    if (!a.reachable) {
        return b;
    }
    if (!b.reachable) {
        return a;
    }
    return {Meet(a.db, b.db), Meet(a.di, b.di), true};
}

void StlRegisterTracker::StartBlock()
{
    now_ = {};
    inJumpList_ = false;
    passed_.clear();
    ahead_.clear();
}

void StlRegisterTracker::Jump(std::string_view target)
{
    JumpTo(target, now_);
}

void StlRegisterTracker::JumpAlways(std::string_view target)
{
    JumpTo(target, inJumpList_ ? listState_ : now_);
    now_.reachable = false;
}

void StlRegisterTracker::JumpList(std::string_view target)
{
    JumpTo(target, now_);
    inJumpList_ = true;
    listState_ = now_;
}

void StlRegisterTracker::AtLabel(std::string_view label)
{
    const std::string name = s7::UpperCase(label);
    StlRegisters incoming = now_;
    const auto it =
        std::find_if(ahead_.begin(), ahead_.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != ahead_.end()) {
        incoming = Merge(incoming, it->second);
        ahead_.erase(it);
    }
    // Reached only by jumps from behind, or from nowhere we know of.
    now_ = incoming.reachable ? incoming : StlRegisters{};
    if (passed_.size() < kLabels) {
        passed_.push_back(name);
    }
}

void StlRegisterTracker::JumpTo(std::string_view target, const StlRegisters& from)
{
    s7::Cursor c(target);
    const std::string name = s7::UpperCase(c.Word());
    if (name.empty() || std::find(passed_.begin(), passed_.end(), name) != passed_.end()) {
        // A jump back: what it carries was not known when the code after
        // the label was read.
        return;
    }
    const auto it =
        std::find_if(ahead_.begin(), ahead_.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != ahead_.end()) {
        it->second = Merge(it->second, from);
    } else if (ahead_.size() < kLabels) {
        ahead_.emplace_back(name, from);
    }
}

} // namespace tavrino::plc
