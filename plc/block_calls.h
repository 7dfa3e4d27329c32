// What a CALL does with its actuals: the instructions that copy or fill a
// block of memory (SFC 20 BLKMOV, SFC 81 UBLKMOV and SFC 21 FILL, which
// take ANY pointers, and TIA's MOVE_BLK, UMOVE_BLK, FILL_BLK and
// MOVE_BLK_VARIANT, which take an element and a COUNT; their source is
// read, their destination written), and the directions of a declared
// block's parameters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_names.h"
#include "reader_options.h"

namespace tavrino::plc {

// What a parameter of a copy instruction is to the copy.
enum class CopyRole {
    Other,       // RET_VAL, value_type: no part of the copied data
    Source,      // SRCBLK, BVAL, IN, SRC
    Destination, // DSTBLK, BLK, OUT, DEST
    Count,       // COUNT
    Index,       // SRC_INDEX, DEST_INDEX
};

struct CopyParameter {
    std::string_view name;
    CopyRole role = CopyRole::Other;
    ParameterDirection direction = ParameterDirection::In;
};

struct BlockCopy {
    std::string_view name;   // BLKMOV, MOVE_BLK
    std::string_view number; // SFC20 as BlockKey writes it; empty for TIA's instructions
    // The source and destination are elements that COUNT repeats (MOVE_BLK),
    // not ANY pointers that carry their own length (BLKMOV).
    bool counted = false;
    // FILL and FILL_BLK: the source is one value, not a range as long as
    // the destination.
    bool fills = false;
    // MOVE_BLK_VARIANT: SRC_INDEX and DEST_INDEX choose the elements of
    // whole arrays.
    bool indexed = false;
    std::array<CopyParameter, 6> parameters{};
};

// The copy instruction a CALL or an SCL call names ("SFC 20", "\"BLKMOV\"",
// BLKMOV, MOVE_BLK, as BlockKey compares), or nullptr.
const BlockCopy* FindBlockCopy(std::string_view key);

// The parameter of that name (any case), or nullptr.
const CopyParameter* FindCopyParameter(const BlockCopy& copy, std::string_view name);

// The elements of DB59 that a member spans (an ARRAY, a STRUCT, a STRING,
// as an ANY parameter hands them over): whole bytes where it starts and
// ends on a byte, else bits. Nothing outside the block.
std::optional<s7::DataRange> RangeOfSpan(const s7::BitSpan& span);

// Why a member of DB59 named in the source is not placed, for an
// unresolved access.
std::string_view UnplacedMemberReason(const ReaderOptions& options, const MemberPath& path);

// The accesses of a call, held until the call ends (a COUNT may stand
// after the element it counts) and then handed on in line order. Holds at
// most kHeldAtMost: a call with more is handed on as it stands and given up
// (Overflowed), so that memory stays flat.
class HeldAccesses {
public:
    static constexpr std::size_t kHeldAtMost = 256;

    HeldAccesses() = default;
    // The collector hands to this object.
    HeldAccesses(const HeldAccesses&) = delete;
    HeldAccesses& operator=(const HeldAccesses&) = delete;

    // Collects instead of `out` while holding; `out` otherwise.
    AccessEmitter& Into(AccessEmitter& out);
    void Hold()
    {
        holding_ = true;
        overflowed_ = false;
    }
    bool Holding() const
    {
        return holding_;
    }
    bool Overflowed() const
    {
        return overflowed_;
    }
    // The accesses held so far, to be completed before Release.
    std::vector<Access>& Held()
    {
        return held_;
    }
    // Hands on what is held, by line, and stops holding.
    void Release(AccessEmitter& out);

private:
    std::vector<Access> held_;
    bool holding_ = false;
    bool overflowed_ = false;
    AccessEmitter collector_{[this](const Access& access) { held_.push_back(access); }};
};

// The block a call being read calls, and what is known of its parameters:
// its declaration among the sources, or the copy instruction it is.
class BlockCall {
public:
    // A call of `name` as the source writes it (FC 12, "Name", MOVE_BLK).
    // `options` stays with the call until it ends.
    void Start(std::string_view name, const ReaderOptions& options);
    void End()
    {
        *this = BlockCall();
    }
    // The copy instruction called, unless a block of its name is declared
    // among the sources (then it is that block).
    const BlockCopy* Copy() const
    {
        return copy_;
    }
    // The kind of access that an actual of `parameter` makes: by the
    // declaration or the instruction; RET_VAL is written; read-write when
    // neither is known.
    AccessKind KindOf(std::string_view parameter) const;
    // The role of `parameter` in the copy; Other when no copy is called.
    CopyRole RoleOf(std::string_view parameter) const;

    // The COUNT of a counted copy: its value when it is a constant.
    void SetCount(std::optional<std::int64_t> count)
    {
        count_ = count;
        countGiven_ = true;
    }
    // An element of DB59 that a counted copy's source or destination names,
    // read or written `kind`: held as an unresolved access until the COUNT
    // is known.
    void AddElement(HeldAccesses& held, AccessEmitter& out, std::size_t line, AccessKind kind,
                    const s7::DataAddress& address);
    // Completes the held accesses of the elements by the COUNT, and hands
    // on what is held.
    void Finish(HeldAccesses& held, AccessEmitter& out);

private:
    static constexpr std::size_t kElementsAtMost = 8;
    struct Element {
        std::size_t held = 0; // its index among the held accesses
        AccessKind kind = AccessKind::Read;
        s7::DataAddress address;
    };
    // The interfaces of the blocks declared among the sources, when the
    // block is one of them.
    const BlockInterfaces* Declared() const;

    std::string key_;
    const ReaderOptions* options_ = nullptr;
    const BlockCopy* copy_ = nullptr;
    std::optional<std::int64_t> count_;
    bool countGiven_ = false;
    std::vector<Element> elements_;
};

} // namespace tavrino::plc
