// The declarations of a PLC source file: data blocks (DATA_BLOCK) and their
// user-defined types (TYPE), as STEP 7 (classic) writes them in an STL
// source and TIA Portal in an external source. Only the declarations are
// read; the initial values, the BEGIN section and the code blocks of the
// file are skipped. The layout of what is read is in layout.h.
//
// Read: DATA_BLOCK DB 59 | DATA_BLOCK "QXB"; TYPE UDT 5 | TYPE "Name" up to
// END_TYPE; TITLE = (to the end of the line), VERSION, AUTHOR, FAMILY,
// NAME, NON_RETAIN, UNLINKED, READ_ONLY, KNOW_HOW_PROTECT; attributes
// { ... } of blocks and members (S7_Optimized_Access is kept); STRUCT ...
// END_STRUCT and VAR [RETAIN|NON_RETAIN] ... END_VAR; members `name` or
// "name", ARRAY [a..b] OF type, STRUCT, STRING[n], UDT n and "Name" type
// references and the elementary types of Elementary; initial values
// `:= ...` (skipped); comments // ... and (* ... *) and /* ... */. Keywords
// and type names in any case. FUNCTION, FUNCTION_BLOCK and
// ORGANIZATION_BLOCK are skipped to their END_ keyword.
//
// Anything else is a Problem with its line and column, never an exception
// or a crash, whatever the input: an unknown type (IEC_TIMER, DTL, ANY), an
// array of several dimensions or of arrays, bounds that are no integer
// literal, nesting deeper than kMaxNesting, a data block of a function block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_address.h"

namespace tavrino::plc {

// Where something starts in the source text, counted from 1; the column
// counts bytes.
struct SourcePosition {
    int line = 1;
    int column = 1;
};

// Why a text could not be read or laid out.
struct Problem {
    SourcePosition position;
    std::string message;

    // "line 3, column 14: ..." (without a position when it has none, line 0).
    std::string Text() const;
};

// The elementary types of a declaration: core's, whose sizes the layout
// takes.
using Elementary = ElementType;

// The STEP 7 spelling: BOOL, BYTE, ..., TIME_OF_DAY, DATE_AND_TIME.
std::string_view ElementaryName(Elementary type);
// The type a name spells (any case; TOD and DT as short forms), if any.
std::optional<Elementary> ElementaryNamed(std::string_view name);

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
    enum class Kind { Elementary, String, Array, Struct, Named };
    Kind kind = Kind::Elementary;
    Elementary elementary = Elementary::Bool; // Kind::Elementary
    std::int32_t length = 0;                  // Kind::String: its maximum number of characters
    std::int32_t low = 0;                     // Kind::Array: the bounds, low <= high
    std::int32_t high = 0;
    std::vector<Type> element;   // Kind::Array: one, the type of the elements
    std::vector<Member> members; // Kind::Struct: in order
    BlockName reference;         // Kind::Named: UDT n or "Name"
    SourcePosition position;

    static Type Of(Elementary elementary);
    static Type Array(std::int32_t low, std::int32_t high, Type element);
    static Type Struct(std::vector<Member> members);
};

struct Member {
    std::string name; // as declared, without quotes
    Type type;
    // Not read: what a writer puts after the declaration as a // comment.
    std::string comment;
    SourcePosition position;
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
    // declared by a user-defined type.
    Type type;
    SourcePosition position;
};

struct SourceFile {
    std::vector<TypeDeclaration> types;
    std::vector<DataBlockDeclaration> blocks;

    // The data block DB `number`, or the one declared as "symbol" (letters
    // compared in any case); nullptr when the file has none.
    const DataBlockDeclaration* FindBlock(std::int32_t number) const;
    const DataBlockDeclaration* FindBlock(std::string_view symbol) const;
    // The type that `reference` names, nullptr when the file declares none.
    const TypeDeclaration* FindType(const BlockName& reference) const;
};

// Deeper STRUCTs and ARRAYs are refused.
inline constexpr int kMaxNesting = 24;

struct ReadResult {
    SourceFile source;              // empty when there is a problem
    std::optional<Problem> problem; // the first one; reading stops there
};

ReadResult ReadDeclarations(std::string_view text);

// ASCII letters compared in any case, as S7 compares names.
bool SameName(std::string_view a, std::string_view b);

} // namespace tavrino::plc
