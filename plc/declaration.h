// The reader of declarations in a PLC source file: data blocks (DATA_BLOCK)
// and their user-defined types (TYPE), as STEP 7 (classic) writes them in
// an STL source and TIA Portal in an external source. Only the
// declarations are read; the initial values, the BEGIN section and the code
// blocks of the file are skipped. What it reads is s7/declaration.h; its
// layout is s7/layout.h.
//
// Read: DATA_BLOCK DB 59 | DATA_BLOCK "QXB"; TYPE UDT 5 | TYPE "Name" up to
// END_TYPE; TITLE = (to the end of the line), VERSION, AUTHOR, FAMILY,
// NAME, NON_RETAIN, UNLINKED, READ_ONLY, KNOW_HOW_PROTECT; attributes
// { ... } of blocks and members (S7_Optimized_Access is kept); STRUCT ...
// END_STRUCT and VAR [RETAIN|NON_RETAIN] ... END_VAR; members `name` or
// "name", ARRAY [a..b] OF type, STRUCT, STRING[n], UDT n and "Name" type
// references and the element types that s7/element_types.h names for a
// declaration; initial values `:= ...` (skipped); comments // ... and
// (* ... *) and /* ... */. Keywords and type names in any case. FUNCTION,
// FUNCTION_BLOCK and ORGANIZATION_BLOCK are skipped to their END_ keyword.
//
// Anything else is a Problem with its line and column, never an exception
// or a crash, whatever the input: an unknown type (IEC_TIMER, DTL, ANY), an
// array of several dimensions or of arrays, bounds that are no integer
// literal, nesting deeper than s7::kMaxNesting, a data block of a system
// function block (SFB). A data block of a function block (FB 12 or
// "Panel_FB" instead of its STRUCT) is read as such: ReadFunctionBlock reads
// the interface it is laid out from.
#pragma once

#include <optional>
#include <string_view>

#include "s7/declaration.h"
#include "s7/problem.h"

namespace tavrino::plc {

struct ReadResult {
    s7::SourceFile source;              // empty when there is a problem
    std::optional<s7::Problem> problem; // the first one; reading stops there
    // The DATA_BLOCK, TYPE or FUNCTION_BLOCK in which the problem came, once
    // its name was read.
    std::optional<s7::BlockName> failedBlock;
};

// `firstLine`: the line of the file that the text starts on, for the
// positions of problems and declarations.
ReadResult ReadDeclarations(std::string_view text, int firstLine = 1);

// The FUNCTION_BLOCK at the start of `text`, from its header to BEGIN, as
// its instance data blocks hold it, into `source.functionBlocks`: its
// VAR_TEMP and VAR CONSTANT sections are passed over, and the rest of the
// text is not read.
ReadResult ReadFunctionBlock(std::string_view text, int firstLine = 1);

} // namespace tavrino::plc
