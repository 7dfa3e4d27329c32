// The declarations among the files of a program: the DATA_BLOCK and TYPE
// sources that STEP 7 and TIA Portal export beside the code blocks, gathered
// from every file, so that a member of DB59 named by its symbol
// ("QXB".Endlagen.Gruppe[3].F03_Minus) is placed by the declaration of DB59,
// whichever file holds it and its types.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "s7/declaration.h"
#include "symbol_resolver.h"

namespace tavrino::plc {

// The DATA_BLOCK and TYPE sections of a source, each from the line it starts
// on to the line of its END_ keyword, and an empty line for every other line,
// so that a problem in a section has its position in the file. Empty when the
// source holds no such section.
std::string DeclarationSections(std::istream& in);

class ProgramDeclarations {
public:
    // The declarations of one file; `name` names it in a note. Only its
    // DATA_BLOCK and TYPE sections are kept while it is read, so a large
    // program costs no memory here.
    void Read(std::string_view name, std::istream& in);

    // The members of DB59: the DATA_BLOCK named `symbol` (without quotes;
    // letters in any case), else the one numbered 59, laid out as a standard
    // block with the types of every file read. Empty, with a note, when there
    // is no such block or it cannot be laid out: its members then stay
    // unresolved.
    SymbolResolver Db59Members(std::string_view symbol);

    // One line each, for the user: a file whose declarations could not be
    // read, or why the members of DB59 cannot be placed.
    const std::vector<std::string>& Notes() const
    {
        return notes_;
    }

private:
    s7::SourceFile declarations_;
    std::vector<std::string> notes_;
};

} // namespace tavrino::plc
