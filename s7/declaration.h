// The declarations of data blocks (DATA_BLOCK) and of their user-defined
// types (TYPE), as STEP 7 and TIA Portal write them in a source: what a
// reader makes of the text, what a writer turns back into text, and what
// layout.h lays out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "element_types.h"
#include "problem.h"

namespace tavrino::s7 {

// A data block or type as a source names it: by number (DB 59, UDT 5) or
// by symbol ("QXB"), or both when a TYPE is declared by number and used by
// number.
struct BlockName {
    std::optional<std::int32_t> number;
    std::string symbol; // without its quotes; empty when named by number

    // `prefix` is DB or UDT: "DB 59", "UDT 5" or "\"QXB\"".
    std::string Text(std::string_view prefix) const;
};

struct Member;

struct Type {
    enum class Kind { Element, String, Array, Struct, Named };
    Kind kind = Kind::Element;
    ElementType elementType = ElementType::Bool; // Kind::Element
    std::int32_t length = 0;                     // Kind::String: its maximum number of characters
    std::int32_t low = 0;                        // Kind::Array: the bounds, low <= high
    std::int32_t high = 0;
    std::vector<Type> element;   // Kind::Array: one, the type of the elements
    std::vector<Member> members; // Kind::Struct: in order
    BlockName reference;         // Kind::Named: UDT n or "Name"
    SourcePosition position;

    static Type Element(ElementType type);
    static Type Array(std::int32_t low, std::int32_t high, Type element);
    static Type Struct(std::vector<Member> members);
};

struct Member {
    std::string name; // as declared, without quotes
    Type type;
    // Not read: what a writer puts after the declaration as a // comment.
    std::string comment;
    SourcePosition position;
    // The first member of a function block's declaration section (IN, OUT,
    // IN_OUT, static) in its instance: it starts at an even byte.
    bool startsSection = false;
};

// TYPE ... END_TYPE.
struct TypeDeclaration {
    BlockName name;
    Type type; // a STRUCT
    SourcePosition position;
};

// DATA_BLOCK ... END_DATA_BLOCK.
struct DataBlockDeclaration {
    BlockName name;
    bool optimizedAccess = false; // { S7_Optimized_Access := 'TRUE' }
    // A STRUCT of the block's members, or Kind::Named when the block is
    // declared by a user-defined type or is the instance of a function
    // block ("Name" may be either).
    Type type;
    bool instance = false; // declared by FB n: `type` names the function block
    SourcePosition position;
};

// The interface of a FUNCTION_BLOCK as its instance data blocks hold it: the
// members of VAR_INPUT, VAR_OUTPUT, VAR_IN_OUT and VAR (static), in that
// order, each section starting at an even byte; an IN_OUT of a STRUCT,
// ARRAY, STRING, DATE_AND_TIME or type is the 6-byte pointer to it.
struct FunctionBlockDeclaration {
    BlockName name;
    bool optimizedAccess = false;
    Type type; // a STRUCT
    SourcePosition position;
};

struct SourceFile {
    std::vector<TypeDeclaration> types;
    std::vector<DataBlockDeclaration> blocks;
    std::vector<FunctionBlockDeclaration> functionBlocks;

    // The data block DB `number`, or the one declared as "symbol" (letters
    // compared in any case); nullptr when the file has none.
    const DataBlockDeclaration* FindBlock(std::int32_t number) const;
    const DataBlockDeclaration* FindBlock(std::string_view symbol) const;
    // The type that `reference` names, nullptr when the file declares none.
    const TypeDeclaration* FindType(const BlockName& reference) const;
    // The function block that `reference` names (FB 12 or "Panel_FB").
    const FunctionBlockDeclaration* FindFunctionBlock(const BlockName& reference) const;
};

// Deeper STRUCTs and ARRAYs are refused.
inline constexpr int kMaxNesting = 24;

// STEP 7 (classic) takes names of at most 24 characters: a member's, a
// symbol's.
inline constexpr std::size_t kMaxStep7Name = 24;

} // namespace tavrino::s7
