// What a call and a declared interface have in common: the name of a block
// as STEP 7 compares it (FC12 is FC 12, a symbol without its quotes and in
// any case), and how a parameter passes its actual. Below both the copy
// instructions (block_calls) and the interfaces read from the sources
// (block_interfaces), so that neither needs the other's header for them.
#pragma once

#include <string>
#include <string_view>

#include "access.h"

namespace tavrino::plc {

// How a called block's parameter passes its actual.
enum class ParameterDirection { In, Out, InOut };

// Read, write or read-write.
constexpr AccessKind KindOf(ParameterDirection direction)
{
    switch (direction) {
    case ParameterDirection::In:
        return AccessKind::Read;
    case ParameterDirection::Out:
        return AccessKind::Write;
    case ParameterDirection::InOut:
        return AccessKind::ReadWrite;
    }
    return AccessKind::ReadWrite;
}

// The name of a block as a key: "FC12" for FC 12, fc12 and "FC 12" (FC, FB,
// SFC, SFB, DB and a number), else the symbol without its quotes in upper
// case.
// Empty when the text names no block (an empty symbol).
std::string BlockKey(std::string_view name);

} // namespace tavrino::plc
