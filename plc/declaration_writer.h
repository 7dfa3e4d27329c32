// The writer of a data block's declaration as a source to import into a PLC
// project: a STEP 7 (classic) STL source or a TIA Portal external source,
// one DATA_BLOCK with standard access. What it writes, ReadDeclarations
// (declaration.h) reads back to the same members, which s7::BlockLayout lays
// out at the same addresses.
//
// Written: members of the element types that the dialect's declarations
// take (s7/element_types.h), STRUCTs and ARRAYs of one dimension of them
// and of STRUCTs, each member with its comment (s7::Member::comment) after
// it. Not written, and refused with std::invalid_argument: STRING, named
// types, an ARRAY of ARRAYs, a block declared by a type, a name that is not
// letters, digits and '_' (not starting with a digit), a comment with a line
// break, optimized access, a block symbol that BlockNameProblem refuses.
#pragma once

#include <string>
#include <string_view>

#include "s7/declaration.h"

namespace tavrino::plc {

enum class SourceDialect { Step7, Tia };

// Why `symbol` cannot name a data block in a source of `dialect`, empty when
// it can: it is valid UTF-8 of at least one character and at most
// s7::kMaxStep7Name (a STEP 7 symbol) or 128 (TIA Portal), without a double
// quote, line break or other control character.
std::string BlockNameProblem(std::string_view symbol, SourceDialect dialect);

// The source of `block`. STEP 7 names the block by its number when it has
// one (DATA_BLOCK DB 59) and takes its symbol as the title; TIA Portal names
// it by its symbol when it has one (DATA_BLOCK "QXB"). `comment`, lines
// separated by '\n', stands after the block's header as // lines.
std::string WriteDataBlock(const s7::DataBlockDeclaration& block, SourceDialect dialect,
                           std::string_view comment);

} // namespace tavrino::plc
