// The mnemonics of STL, German and English in one table: for each, what it
// does as far as data blocks are concerned (reads a bit, loads, opens a
// block, jumps ...), the widths of memory operand it takes and whether it
// reads or writes it. Every line of STL asks here once, so the table is a
// packed hash and the questions about a mnemonic stay inline.
#pragma once

#include <optional>
#include <string_view>

#include "access.h"
#include "s7/areas.h"
#include "s7/cursor.h"

namespace tavrino::plc {

enum class StlOp : int {
    BitRead,         // U UN O ON X XN, A AN
    Assign,          // =
    SetReset,        // S R
    Edge,            // FP FN: the edge memory bit is read and written
    Load,            // L
    Transfer,        // T
    LoadAddress,     // LAR1 LAR2 from a double word
    TransferAddress, // TAR1 TAR2 to a double word
    Open,            // AUF OPN
    Swap,            // TDB CDB
    Call,            // CALL
    CallPlain,       // UC CC
    Jump,            // the conditional jumps and LOOP
    JumpAlways,      // SPA JU
    JumpList,        // SPL JL
    EndAlways,       // BE BEA BEU
    Other,           // every other mnemonic: no memory operand of a DB
};

// The mnemonic written `token`, in any case; nothing when STL has none.
std::optional<StlOp> FindMnemonic(std::string_view token);

// True when a mnemonic's word goes on with `next` as part of it: the '(' of
// the nesting forms U( and MCR(, the sign of RND+ and RND-.
constexpr bool MnemonicGoesOn(std::string_view word, char next)
{
    return next == '(' || ((next == '+' || next == '-') && s7::EqualsIgnoringCase(word, "RND"));
}

// The mnemonic at the cursor: a word (U, SPBNB, LAR1, RND+ and the nesting
// forms U( and MCR( with their parenthesis), or a run of signs (=, ==I, +AR1,
// ), )MCR). The cursor moves past it.
std::string_view ReadMnemonic(s7::Cursor& cursor);

// True when the mnemonic takes an operand in memory, which may lie in a DB:
// not AUF, whose operand is the block itself, nor any of Other.
constexpr bool TakesMemoryOperand(StlOp op)
{
    return op != StlOp::Other && op != StlOp::Open;
}

// True when the mnemonic takes a memory operand of that width: a bit for the
// logic, a byte, word or double word for L and T, a double word for the
// address registers.
constexpr bool Fits(StlOp op, s7::Width width)
{
    switch (op) {
    case StlOp::BitRead:
    case StlOp::Assign:
    case StlOp::SetReset:
    case StlOp::Edge:
        return width == s7::Width::Bit;
    case StlOp::Load:
    case StlOp::Transfer:
        return width != s7::Width::Bit;
    case StlOp::LoadAddress:
    case StlOp::TransferAddress:
        return width == s7::Width::DoubleWord;
    default:
        return false;
    }
}

// How the mnemonic accesses its memory operand.
constexpr AccessKind AccessOf(StlOp op)
{
    switch (op) {
    case StlOp::Assign:
    case StlOp::SetReset:
    case StlOp::Transfer:
    case StlOp::TransferAddress:
        return AccessKind::Write;
    case StlOp::Edge:
        return AccessKind::ReadWrite;
    default:
        return AccessKind::Read;
    }
}

} // namespace tavrino::plc
