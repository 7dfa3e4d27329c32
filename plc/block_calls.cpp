#include "block_calls.h"

#include <algorithm>

#include "block_interfaces.h"
#include "s7/characters.h"
#include "s7/cursor.h"

namespace tavrino::plc {

using s7::EqualsIgnoringCase;

namespace {

using enum CopyRole;
constexpr ParameterDirection kIn = ParameterDirection::In;
constexpr ParameterDirection kOut = ParameterDirection::Out;

constexpr std::array<BlockCopy, 7> kCopies{{
    {"BLKMOV",
     "SFC20",
     false,
     false,
     false,
     {{{"SRCBLK", Source, kIn}, {"RET_VAL", Other, kOut}, {"DSTBLK", Destination, kOut}}}},
    {"UBLKMOV",
     "SFC81",
     false,
     false,
     false,
     {{{"SRCBLK", Source, kIn}, {"RET_VAL", Other, kOut}, {"DSTBLK", Destination, kOut}}}},
    {"FILL",
     "SFC21",
     false,
     true,
     false,
     {{{"BVAL", Source, kIn}, {"RET_VAL", Other, kOut}, {"BLK", Destination, kOut}}}},
    {"MOVE_BLK",
     "",
     true,
     false,
     false,
     {{{"IN", Source, kIn}, {"COUNT", Count, kIn}, {"OUT", Destination, kOut}}}},
    {"UMOVE_BLK",
     "",
     true,
     false,
     false,
     {{{"IN", Source, kIn}, {"COUNT", Count, kIn}, {"OUT", Destination, kOut}}}},
    {"FILL_BLK",
     "",
     true,
     true,
     false,
     {{{"IN", Source, kIn}, {"COUNT", Count, kIn}, {"OUT", Destination, kOut}}}},
    {"MOVE_BLK_VARIANT",
     "",
     true,
     false,
     true,
     {{{"SRC", Source, kIn},
       {"COUNT", Count, kIn},
       {"SRC_INDEX", Index, kIn},
       {"DEST_INDEX", Index, kIn},
       {"DEST", Destination, kOut},
       {"RET_VAL", Other, kOut}}}},
}};

} // namespace

const BlockCopy* FindBlockCopy(std::string_view key)
{
    for (const BlockCopy& copy : kCopies) {
        if (key == copy.name || (!copy.number.empty() && key == copy.number)) {
            return &copy;
        }
    }
    return nullptr;
}

const CopyParameter* FindCopyParameter(const BlockCopy& copy, std::string_view name)
{
    for (const CopyParameter& parameter : copy.parameters) {
        if (!parameter.name.empty() && EqualsIgnoringCase(parameter.name, name)) {
            return &parameter;
        }
    }
    return nullptr;
}

std::optional<s7::DataRange> RangeOfSpan(const s7::BitSpan& span)
{
    if (span.first < 0 || span.end > s7::kBlockBits || span.Size() <= 0) {
        return std::nullopt;
    }
    const auto byte = static_cast<std::int32_t>(span.first / 8);
    if (span.first % 8 == 0 && span.Size() % 8 == 0) {
        return s7::DataRange{byte, 0, s7::ElementType::Byte, static_cast<std::int32_t>(span.Size() / 8)};
    }
    return s7::DataRange{byte, static_cast<std::int32_t>(span.first % 8), s7::ElementType::Bool,
                         static_cast<std::int32_t>(span.Size())};
}

std::string_view UnplacedMemberReason(const ReaderOptions& options, const MemberPath& path)
{
    if (!path.constantIndices) {
        return "variable index";
    }
    if (!options.Resolver()) {
        return "no usable declaration of DB59";
    }
    return options.Resolver()(path.text).span ? "member is no bit, byte, word or double word"
                                              : "member not declared";
}

void BlockCall::Start(std::string_view name, const ReaderOptions& options)
{
    End();
    key_ = BlockKey(name);
    options_ = &options;
    // The declarations are asked for here only when the name is a copy
    // instruction's; for any other block, at its first parameter.
    copy_ = FindBlockCopy(key_);
    if (copy_ != nullptr && Declared() != nullptr) {
        copy_ = nullptr;
    }
}

const BlockInterfaces* BlockCall::Declared() const
{
    const BlockInterfaces* interfaces = options_ == nullptr ? nullptr : options_->Interfaces();
    return interfaces != nullptr && interfaces->Declares(key_) ? interfaces : nullptr;
}

AccessKind BlockCall::KindOf(std::string_view parameter) const
{
    // RET_VAL is the function's value: always written.
    if (EqualsIgnoringCase(s7::TrimSpace(parameter), "RET_VAL")) {
        return AccessKind::Write;
    }
    if (copy_ == nullptr) {
        if (const BlockInterfaces* interfaces = Declared()) {
            if (const std::optional<ParameterDirection> direction = interfaces->Direction(key_, parameter)) {
                return plc::KindOf(*direction);
            }
        }
    } else {
        if (const CopyParameter* found = FindCopyParameter(*copy_, s7::TrimSpace(parameter))) {
            return plc::KindOf(found->direction);
        }
    }
    return AccessKind::ReadWrite;
}

CopyRole BlockCall::RoleOf(std::string_view parameter) const
{
    const CopyParameter* found =
        copy_ == nullptr ? nullptr : FindCopyParameter(*copy_, s7::TrimSpace(parameter));
    return found == nullptr ? CopyRole::Other : found->role;
}

void BlockCall::AddElement(HeldAccesses& held, AccessEmitter& out, std::size_t line, AccessKind kind,
                           const s7::DataAddress& address)
{
    const std::size_t index = held.Held().size();
    AccessEmitter& into = held.Into(out);
    into.Unresolved(line, "COUNT not constant");
    if (held.Holding() && elements_.size() < kElementsAtMost) {
        elements_.push_back({index, kind, address});
    }
}

void BlockCall::Finish(HeldAccesses& held, AccessEmitter& out)
{
    if (!held.Overflowed()) {
        for (const Element& element : elements_) {
            if (element.held >= held.Held().size()) {
                continue;
            }
            Access& access = held.Held()[element.held];
            if (!count_) {
                access.reason = countGiven_ ? "COUNT not constant" : "no COUNT given";
                continue;
            }
            if (*count_ < 1) {
                access.reason = "COUNT below 1";
                continue;
            }
            const s7::DataRange range{
                element.address.byte, element.address.bit, s7::PlainType(element.address.width),
                static_cast<std::int32_t>(std::min<std::int64_t>(*count_, s7::kBlockBits))};
            if (s7::SpanOf(range).end > s7::kBlockBits) {
                access.reason = "range past the block's end";
                continue;
            }
            access.kind = element.kind;
            // One element is its address, as in an ANY pointer.
            access.address = s7::SingleAddress(range);
            access.range = access.address ? std::nullopt : std::optional(range);
            access.reason = {};
        }
    }
    held.Release(out);
    End();
}

AccessEmitter& HeldAccesses::Into(AccessEmitter& out)
{
    if (!holding_) {
        return out;
    }
    if (held_.size() >= kHeldAtMost) {
        Release(out);
        overflowed_ = true;
        return out;
    }
    return collector_;
}

void HeldAccesses::Release(AccessEmitter& out)
{
    std::stable_sort(held_.begin(), held_.end(),
                     [](const Access& a, const Access& b) { return a.line < b.line; });
    for (const Access& access : held_) {
        out.Forward(access);
    }
    held_.clear();
    holding_ = false;
}

} // namespace tavrino::plc
