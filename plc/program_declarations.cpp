#include "program_declarations.h"

#include <utility>

#include "declaration.h"
#include "line_reader.h"
#include "s7/block_keywords.h"
#include "s7/cursor.h"
#include "s7/layout.h"

namespace tavrino::plc {
namespace {

// The word a line starts with, after blanks and tabs: DATA_BLOCK, END_TYPE.
std::string_view FirstWord(std::string_view line)
{
    s7::Cursor c(line);
    c.SkipBlanks();
    return c.Word();
}

} // namespace

std::string DeclarationSections(std::istream& in)
{
    std::string text;
    bool found = false;
    std::string_view end; // the keyword that closes the open section; empty outside one
    LineReader lines(in);
    std::string_view line;
    while (lines.Next(line)) {
        if (end.empty()) {
            const std::string_view word = FirstWord(line);
            if (s7::FindBlockKeyword(word) == s7::BlockKeyword::DeclarationBlock) {
                end = s7::ClosingKeyword(word);
                found = true;
            }
        }
        if (!end.empty()) {
            text += line;
            if (s7::EqualsIgnoringCase(FirstWord(line), end)) {
                end = {};
            }
        }
        text += '\n';
    }
    return found ? text : std::string();
}

void ProgramDeclarations::Read(std::string_view name, std::istream& in)
{
    const std::string sections = DeclarationSections(in);
    if (sections.empty()) {
        return;
    }
    ReadResult read = ReadDeclarations(sections);
    if (read.problem) {
        std::string note(name);
        note += ": ";
        note += read.problem->Text();
        note += "; its declarations are not read";
        notes_.push_back(std::move(note));
        return;
    }
    for (s7::TypeDeclaration& type : read.source.types) {
        declarations_.types.push_back(std::move(type));
    }
    for (s7::DataBlockDeclaration& block : read.source.blocks) {
        declarations_.blocks.push_back(std::move(block));
    }
}

SymbolResolver ProgramDeclarations::Db59Members(std::string_view symbol)
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // "\"" + std::string(...).
    std::string named = "\"";
    named += symbol;
    named += '"';
    const s7::DataBlockDeclaration* block = declarations_.FindBlock(symbol);
    if (block == nullptr) {
        block = declarations_.FindBlock(59);
    }
    if (block == nullptr) {
        notes_.push_back("no declaration of DB59 (" + named +
                         " or DB 59) among the files; its members are listed as unresolved");
        return {};
    }
    s7::BlockLayoutResult laidOut = s7::BlockLayout::Of(declarations_, *block);
    if (!laidOut.layout) {
        notes_.push_back("the declaration of " + block->name.Text("DB") + " cannot be laid out: " +
                         laidOut.problem->Text() + "; its members are listed as unresolved");
        return {};
    }
    return [layout = std::move(*laidOut.layout)](std::string_view path) -> SymbolResolution {
        const s7::ResolveResult resolved = layout.Resolve(path);
        if (!resolved.placement) {
            return {std::nullopt, resolved.problem};
        }
        if (!resolved.placement->address) {
            return {std::nullopt,
                    s7::Problem{{1, 1},
                                resolved.placement->path + " is " + resolved.placement->type +
                                    ", not a bit, byte, word or double word"},
                    resolved.placement->bits};
        }
        return {resolved.placement->address, std::nullopt};
    };
}

} // namespace tavrino::plc
