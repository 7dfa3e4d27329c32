// The operands that the STL and SCL readers share: the absolute operands
// and member paths that both languages write after a data block and its
// point, and whether a text names DB59 at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "s7/address.h"
#include "s7/cursor.h"

namespace tavrino::plc {

// An absolute operand after a data block and its point: the STL forms DBX
// 130.0, DBB 79, DBW 79, DBD 1006; the SCL forms DX130.0, DB12, DW79,
// DD1006, D130.0 (a bit, its X left out) and the indexed DX[130, 0],
// DW[79]; blanks between the parts, any case.
struct AbsoluteOperand {
    enum class Kind {
        None,        // not an absolute operand: a member name, nothing
        Address,     // `address`
        NotConstant, // an index that is not a constant
        Malformed,   // starts like one but does not read as one
    };
    Kind kind = Kind::None;
    s7::DataAddress address;
};
// At the cursor (after the point, blanks skipped); moves past the operand
// unless the kind is None.
AbsoluteOperand ReadAbsoluteOperand(s7::Cursor& cursor);
// The numbers of an absolute operand whose size letters have been read
// ("130.0" for a bit, "79" otherwise), at the cursor, which stands on a
// digit.
AbsoluteOperand ReadAddressNumbers(s7::Cursor& cursor, s7::Width width);

// A member path after a data block and its point: components (names,
// "quoted names", TIA slices such as %X3) joined by points, each with
// optional indices. `text` is the path without blanks, each constant index
// as a decimal number.
struct MemberPath {
    std::string text;
    bool constantIndices = true;
};
// At the cursor; nullopt, with the cursor left where it was, when no member
// name is there.
std::optional<MemberPath> ReadMemberPath(s7::Cursor& cursor);

// True when the text names data block 59: DB59, DB 59, %DB59, db059, or the
// quoted symbol (`symbol` without quotes; not empty).
bool NamesPanelBlock(std::string_view text, std::string_view symbol);

} // namespace tavrino::plc
