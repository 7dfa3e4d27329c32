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
    std::optional<s7::DataAddress> address; // set exactly when kind is not Unresolved
    // A bit assigned with STL's '=' or as the target of an SCL ':=' outside
    // IF, CASE and the loops: what a double assignment is made of. S, R, T
    // and the conditional assignments of SCL (the SCL form of S and R) are
    // not.
    bool assignment = false;
};

// Called for each access in file and line order. The block's text lives only
// as long as the call.
using AccessSink = std::function<void(const Access&)>;

} // namespace tavrino::plc
