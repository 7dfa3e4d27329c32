// The operand of an STL statement as far as data blocks are concerned: a
// fully qualified access (DB59.DBX 130.0), a short one through the DB or DI
// register (DBW 79), an indirect one, a block (DB 59), a member of DB59
// named through its symbol, or something that reaches no DB at all. The
// reader decides from the operand's kind and its registers which access it
// makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "operands.h"
#include "s7/address.h"
#include "s7/areas.h"

namespace tavrino::plc {

// What an address register (AR1, AR2) holds when a pointer constant loaded
// it: the area the pointer names and its bit offset (byte * 8 + bit).
struct StlPointer {
    enum class Area : std::uint8_t {
        None,  // P#10.0: an offset only, for area-internal accesses
        Db,    // P#DBX 10.0: through the DB register
        Di,    // P#DIX 10.0: through the DI register
        Other, // P#L 36.0, P#M 1.0, P#E ...: in no data block
    };
    Area area = Area::None;
    std::uint32_t bits = 0;

    friend bool operator==(const StlPointer&, const StlPointer&) = default;
};

// A pointer constant that LAR1, LAR2, +AR1 and L may take: P#10.0, P#DBX
// 10.0, P#DB59.DBX 10.0 (the 32-bit pointer keeps no block number), P#L
// 36.0, P#M 1.0 ... Nothing for anything else: P##Param, whose area is the
// caller's, an ANY range, another operand.
std::optional<StlPointer> ReadPointerConstant(std::string_view text);

struct StlOperand {
    enum class Kind {
        None,       // no operand
        Other,      // a constant, a pointer, another area, a label: no DB access
        OtherBlock, // a block whose number is not known here: #param, "Symbol", DB [MW 10]
        Full,       // DB59.DBX 130.0: `block` (empty when only a symbol names it) and `address`
        Short,      // DBX 130.0 through `reg`
        Indirect,   // DBW [MD 10] through `reg`, of `width`
        CrossArea,  // W [AR1,P#0.0]: through whichever register the pointer names
        Block,      // DB 59, DI 59 (`reg`, `block`)
        Symbol,     // "NAME".Member: `path`
        Malformed,  // cannot be read; `namesPanel`, and `viaRegister` when it goes through `reg`
    };
    Kind kind = Kind::None;
    s7::BlockRegister reg = s7::BlockRegister::Db;
    std::optional<std::int32_t> block;
    s7::DataAddress address;
    s7::Width width = s7::Width::Bit;
    std::optional<MemberPath> path; // Symbol
    bool namesPanel = false;
    bool viaRegister = false;
    // The memory that holds the pointer of a memory-indirect operand, when
    // it is in a DB: DBD 10 of [DBD 10].
    bool pointerInDb = false;
    std::optional<std::int32_t> pointerBlock; // fully qualified: DB59.DBD 10
    s7::BlockRegister pointerReg = s7::BlockRegister::Db;
    s7::DataAddress pointerAddress;
    // Register-indirect ([AR1,P#2.0]): the register, 1 or 2, and the
    // displacement in bits when it reads.
    int addressRegister = 0;
    std::optional<std::uint32_t> displacement;
};

// The operand text of a statement, without its comment and ';'. `db59Symbol`
// is the symbol of DB59 without quotes, empty when none is known.
StlOperand ReadStlOperand(std::string_view text, std::string_view db59Symbol);

// True when the text holds, as a word of its own, a short operand of that
// register (DBX, DBB, DBW, DBD; DIX ... DID): what a line that reads as no
// statement may still reach DB59 through.
bool HoldsShortOperand(std::string_view text, s7::BlockRegister reg);

} // namespace tavrino::plc
