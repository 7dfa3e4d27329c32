// What the readers of PLC program sources find: one access to data block 59
// with its line, its block, how it accesses, and its address; or an access
// that might reach DB59 but cannot be placed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "s7/address.h"

namespace tavrino::plc {

enum class Language { Stl, Scl };

enum class AccessKind { Read, Write, ReadWrite, Unresolved };

// "read", "write", "read-write", "unresolved".
std::string_view AccessKindName(AccessKind kind);

struct Access {
    std::size_t line = 0;   // 1-based
    std::string_view block; // as the source names it ("FC 12", "\"Panel\""); empty outside a block
    AccessKind kind = AccessKind::Read;
    // Set exactly when kind is not Unresolved and `range` is not set.
    std::optional<s7::DataAddress> address;
    // The elements that a block copy or fill (SFC 20's DSTBLK := P#DB59.DBX
    // 262.0 BYTE 32, MOVE_BLK's OUT with its COUNT) or an ANY pointer handed
    // to a parameter reads or writes, instead of one address.
    std::optional<s7::DataRange> range;
    // A bit assigned with STL's '=' or as the target of an SCL ':=' outside
    // IF, CASE and the loops: what a double assignment is made of. S, R, T
    // and the conditional assignments of SCL (the SCL form of S and R) are
    // not.
    bool assignment = false;
    // An assignment that, in its block's flow graph, neither reaches nor is
    // reached by another assignment of the same bit: the two sides of an
    // if/else made of jumps. False when the reader cannot tell.
    bool exclusive = false;
    // A write that may make a bit 1: STL's '=' and S, an SCL ':=' of
    // anything but FALSE. R and ':= FALSE' (the usual acknowledgement of a
    // bit the panel sends) are not.
    bool setsBit = false;
    // Why an unresolved access cannot be placed, in a few words ("DB
    // register unknown after a CALL"); a static text, empty otherwise.
    std::string_view reason;
};

// Called for each access in file and line order. The block's text lives only
// as long as the call.
using AccessSink = std::function<void(const Access&)>;

} // namespace tavrino::plc
