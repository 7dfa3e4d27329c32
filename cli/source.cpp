/*
 * Builds a declaration of DB59 from the panel catalogue and writes it as source text in one of two
 * dialects. RunSource reads the options, checks the block name against the chosen dialect and only
 * then builds anything, so a rejected name leaves no partial output. The declaration and the text
 * from BlockComment go together to the dialect's writer. The text is converted to the target
 * encoding as a whole, in the last step before output.
 */
#include "source.h"

#include <string>

#include "arguments.h"
#include "core/db59_declaration.h"
#include "core/version.h"
#include "exit_status.h"
#include "output.h"
#include "plc/declaration_writer.h"
#include "project/windows1252.h"

namespace tavrino::cli {
namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kSourceHelp = R"(Writes the declaration of DB59 as a source to import into the PLC
project, so that the program can use names instead of addresses:
"QXB".Endlagen.Gruppe[3].F03_Minus is DB59.DBX138.4. Every panel item
that map lists is a member or array element at its address: groups,
faults, messages, switch-on conditions and workpieces as STRUCTs and
ARRAYs, bits as BOOL, words as WORD, double words as DWORD; the word
DB59.DBW79 starts at an odd byte and is declared as its two bytes.
Every other area that identify names is a member of its size, and the
bytes and bits between them are members named Reserve_*, up to the
last named byte, DB59.DBB4343. Names have at most 24 characters; each
member carries a // comment with its address and meaning, in ASCII
(umlauts as ae, oe, ue, ss).
--dialect step7  (default) a STEP 7 STL source in Windows-1252, as
                 STEP 7 reads it: DATA_BLOCK DB 59, with NAME as its
                 title and symbol
--dialect tia    a TIA Portal external source in UTF-8: DATA_BLOCK
                 "NAME" with standard access (S7_Optimized_Access :=
                 'FALSE'); give the block the number 59 after importing it
--name NAME      the block's symbol, QXB by default: no double quote,
                 no line break, at most 128 characters (24 for step7,
                 and only those that Windows-1252 has)
)";

// What the block is, and what the engineer must do so that the names reach
// the panel's addresses.
std::string BlockComment(plc::SourceDialect dialect, std::string_view name)
{
    // The text has plain line breaks and no comment marks of its own. It ends without a line break
    // in both dialects.
    std::string comment = "DB59, the data block of the QXB operator panel: every panel item at the\n"
                          "address the panel uses. Reserve_* are the bytes and bits that identify\n"
                          "calls unbekannt. Written by ";
    comment += kProgram;
    comment += " source, ";
    comment += kVersionText;
    // Only the STEP 7 text uses the name, for the symbol table entry. The other branch asks for
    // the block number instead, which the declaration does not set there.
    if (dialect == plc::SourceDialect::Step7) {
        comment += ".\nIn the symbol table: \"";
        comment += name;
        comment += "\" is DB 59.";
    } else {
        comment += ".\nGive the block the number 59 (the panel reads and writes DB59).";
    }
    return comment;
}

} // namespace

int RunSource(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
              std::ostream& err)
{
    plc::SourceDialect dialect = plc::SourceDialect::Step7;
    // A view, not a copy: it points at the default or into the arguments, and is copied only when
    // the block is filled in below.
    std::string_view name = kDefaultBlockName;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions()) {
            continue;
        }
        // A repeated option is not an error; the last one given wins. The known options are tried
        // before IsOptionHere, which would otherwise report them as unknown.
        if (args.Value("--dialect", value)) {
            if (value == "step7") {
                dialect = plc::SourceDialect::Step7;
            } else if (value == "tia") {
                dialect = plc::SourceDialect::Tia;
            } else {
                throw UsageError("unknown dialect '" + std::string(value) + "'; expected step7 or tia");
            }
        } else if (args.Value("--name", value)) {
            name = value;
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for source");
        } else {
            throw UsageError("source takes no operand, got '" + std::string(argument) + "'");
        }
    }
    // Waits until all arguments are read because the rules depend on the dialect: in "--name X
    // --dialect tia" the name comes before the dialect that decides its permitted length.
    if (const std::string problem = plc::BlockNameProblem(name, dialect); !problem.empty()) {
        throw UsageError(problem);
    }
    // STEP 7 reads a source in Windows-1252: a name must fit it.
    const bool step7 = dialect == plc::SourceDialect::Step7;
    // Encodes the name and decodes it again. A name such as "Größe" comes back unchanged; "Ω" is
    // not in Windows-1252, so no decoded text can contain it and the comparison fails. Without
    // this test the block could be written under a different name than the one asked for.
    if (step7 && project::DecodeWindows1252(project::EncodeWindows1252(name)) != name) {
        throw UsageError("the block name '" + std::string(name) +
                         "' has a character that a STEP 7 source (Windows-1252) cannot hold");
    }
    s7::DataBlockDeclaration block;
    block.name = {s7::kPanelBlock, std::string(name)};
    // The members of the catalogue's declaration become one STRUCT, which is the type of the whole
    // block.
    block.type = s7::Type::Struct(DeclareDb59(Catalogue()).members);
    const std::string source = plc::WriteDataBlock(block, dialect, BlockComment(dialect, name));
    // The source is converted here in one piece, so the name, the member comments and the block
    // comment all end up in the same encoding. For tia it goes out as it is.
    out << (step7 ? project::EncodeWindows1252(source) : source);
    // Flushing brings out a write error that buffering could hide until now, so a truncated source
    // does not end with the status for success.
    if (!FlushOutput(out, err)) {
        return kExitRejected;
    }
    return kExitOk;
}

// The entries are positional: command name, synopsis, one-line summary, long help and the function
// to run.
const Command kSourceCommand{
    "source",
    "[--dialect step7|tia] [--name NAME]",
    "Write the declaration of DB59 as a source for the PLC project",
    kSourceHelp,
    RunSource,
};

} // namespace tavrino::cli
