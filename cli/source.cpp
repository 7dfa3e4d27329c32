#include "source.h"

#include <string>

#include "arguments.h"
#include "command_line.h"
#include "core/db59_declaration.h"
#include "core/version.h"
#include "plc/declaration_writer.h"

namespace tavrino::cli {
namespace {

// What the block is, and what the engineer must do so that the names reach
// the panel's addresses.
std::string BlockComment(plc::SourceDialect dialect, std::string_view name)
{
    std::string comment = "DB59, the data block of the QXB operator panel: every panel item at the\n"
                          "address the panel uses. Reserve_* are the bytes and bits that identify\n"
                          "calls unbekannt. Written by ";
    comment += kProgram;
    comment += " source, ";
    comment += kVersionText;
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

int RunSource(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    plc::SourceDialect dialect = plc::SourceDialect::Step7;
    std::string_view name = kDefaultBlockName;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions()) {
            continue;
        }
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
    if (const std::string problem = plc::BlockNameProblem(name, dialect); !problem.empty()) {
        throw UsageError(problem);
    }
    s7::DataBlockDeclaration block;
    block.name = {s7::kPanelBlock, std::string(name)};
    block.type = s7::Type::Struct(DeclareDb59(Catalogue()).members);
    out << plc::WriteDataBlock(block, dialect, BlockComment(dialect, name));
    out.flush();
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitRejected;
    }
    return kExitOk;
}

} // namespace tavrino::cli
