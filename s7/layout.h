// Where the members of a data block lie, by the rules of S7-300/400
// standard (non-optimized) blocks, which TIA Portal keeps for blocks with
// S7_Optimized_Access := 'FALSE':
//  - consecutive BOOLs pack into bits 0 to 7 of a byte, then go on in the
//    next byte; a BOOL after any other type starts bit 0 of the next byte;
//  - BYTE, CHAR, SINT and USINT start at the next whole byte;
//  - every other elementary type starts at the next even byte;
//  - STRUCT, ARRAY, STRING, DATE_AND_TIME and user-defined types start at
//    an even byte and take an even number of bytes, so the member after
//    them starts at an even byte too;
//  - an ARRAY's elements follow each other without gaps: an ARRAY OF BOOL
//    packs them into bits, an ARRAY OF BYTE into bytes, an ARRAY OF STRUCT
//    puts each element at an even byte.
// A data block holds at most 64 KiB.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "address.h"
#include "declaration.h"
#include "problem.h"

namespace tavrino::s7 {

// How the start of a member is aligned.
enum class Alignment {
    Bit,  // BOOL
    Byte, // BYTE, CHAR, SINT, USINT
    Word, // everything else
};

// The running position of the members of one STRUCT or data block.
class MemberCursor {
public:
    // Places a member of `bits` bits; returns its first bit.
    std::int64_t Place(Alignment alignment, std::int64_t bits);
    // The first bit not yet taken.
    std::int64_t Next() const
    {
        return next_;
    }
    // The last member placed is a BOOL: a BOOL placed now shares its byte.
    bool InBoolRun() const
    {
        return boolRun_;
    }
    // The size of the STRUCT so far: Next() up to an even byte.
    std::int64_t End() const;

private:
    std::int64_t next_ = 0;
    bool boolRun_ = false;
};

// The size of a type and how it aligns; for a STRUCT or ARRAY, its size
// up to the even byte.
struct TypeSize {
    std::int64_t bits = 0;
    Alignment alignment = Alignment::Word;
};

// Sizes `type`, whose named types `source` declares; a problem for a type
// that cannot be laid out (an unknown or recursive type, more than 64 KiB).
struct TypeSizeResult {
    TypeSize size;
    std::optional<Problem> problem;
};
TypeSizeResult SizeOf(const Type& type, const SourceFile& source);

// A member, an array element or a part of one, with its place in the block.
struct Placement {
    // As declared, with one index per array: Endlagen.Gruppe[3].F03_Minus;
    // a name that is not letters, digits and '_' in double quotes:
    // "Motor 1".On.
    std::string path;
    // The bits it holds, counted from bit 0 of byte 0. A STRUCT or ARRAY
    // spans up to its even byte; a STRING its n + 2 bytes.
    BitSpan bits;
    // DBX, DBB, DBW or DBD for a BOOL and the elementary types of 1, 2 and
    // 4 bytes; none for the others.
    std::optional<DataAddress> address;
    // BOOL, WORD, STRING[20], STRUCT, ARRAY [1..16] OF STRUCT, UDT 5, "Name".
    std::string type;
};

struct ResolveResult {
    std::optional<Placement> placement;
    std::optional<Problem> problem; // why not, when there is no placement; the column counts in the path
};

class BlockLayout;
struct BlockLayoutResult;

class BlockLayout {
public:
    // Lays out `block`; `source` declares the types it uses. A block with
    // optimized access has no layout.
    static BlockLayoutResult Of(const SourceFile& source, const DataBlockDeclaration& block);

    // The block's length: its members up to the even byte.
    std::int64_t Bytes() const;

    // The member at `path`, the text after the block's name in a symbolic
    // access: Endlagen.Gruppe[3].F03_Minus, "Endlagen".Gruppe[ 3 ]."F03_Minus";
    // names in any case, one integer index per ARRAY, no blanks inside a
    // name. A STRUCT or ARRAY resolves too, to its span without an address.
    ResolveResult Resolve(std::string_view path) const;

    // Every elementary member and array element (and every STRING) in the
    // order of the declaration, which is the order of their addresses.
    void ForEachElement(const std::function<void(const Placement&)>& visit) const;

    struct Node;

private:
    std::shared_ptr<const void> owner_;
    const Node* root_ = nullptr;
};

struct BlockLayoutResult {
    std::optional<BlockLayout> layout;
    std::optional<Problem> problem;
};

} // namespace tavrino::s7
