// The declarations among the files of a program: the DATA_BLOCK and TYPE
// sources that STEP 7 and TIA Portal export beside the code blocks, gathered
// from every file, so that a member of DB59 named by its symbol
// ("QXB".Endlagen.Gruppe[3].F03_Minus) is placed by the declaration of DB59,
// whichever file holds it and its types; and an instance data block of a
// function block by the FB's interface.
#pragma once

#include <cstddef>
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

// Whether a source holds DATA_BLOCK, END_TYPE or FUNCTION_BLOCK, in any
// case, looked for in the pieces another pass reads it in: much cheaper
// than reading its lines, so that the many files of a program that declare
// nothing cost little. The bytes of a word that a piece's end cuts are kept
// for the next.
class DeclarationWords {
public:
    void Scan(std::string_view piece);
    bool Found() const
    {
        return found_;
    }

private:
    static constexpr std::size_t kCarry = 16;
    std::string carried_;
    bool found_ = false;
};

class ProgramDeclarations {
public:
    // The declarations of one file, line by line (in UTF-8, without line
    // ends), then EndFile with the name that a note gives it. Only its
    // DATA_BLOCK and TYPE sections and the interfaces of its FUNCTION_BLOCKs
    // are kept while it is read, each up to a cap, so a large program costs
    // no memory here. Each is read on its own: one that cannot be read
    // leaves the others.
    void Line(std::string_view text);
    void EndFile(std::string_view name);
    // Every line of `in` as it stands, then EndFile.
    void Read(std::string_view name, std::istream& in);

    // The members of DB59: the DATA_BLOCK named `symbol` (without quotes;
    // letters in any case) when one is given, else the one numbered 59,
    // laid out as a standard block with the types and function blocks of
    // every file read. Empty when there is no such block or it cannot be
    // laid out: its members then stay unresolved, with a note, except when
    // no symbol is given and no file declares DB 59.
    SymbolResolver Db59Members(std::string_view symbol);

    // One line each, for the user: why the members of DB59 cannot be
    // placed. A declaration that cannot be read is named only when DB59
    // needs it.
    const std::vector<std::string>& Notes() const
    {
        return notes_;
    }

private:
    // A DATA_BLOCK, TYPE or FUNCTION_BLOCK that could not be read: its name,
    // when that much was read, and where and why.
    struct Unreadable {
        std::string_view prefix; // DB, UDT or FB
        s7::BlockName name;
        std::string problem; // "panel.awl: line 7, column 3: ..."
    };
    void EndSection();
    std::string UnreadableText(std::string_view prefix, const s7::BlockName& name) const;

    s7::SourceFile declarations_;
    std::vector<Unreadable> unreadable_;
    std::vector<std::string> notes_;
    // The section being read: its keyword's prefix (DB, UDT, FB), its first
    // line, its text, and the word that ends it.
    std::string_view sectionPrefix_;
    std::string_view sectionEnd_;
    std::size_t sectionLine_ = 0;
    std::string section_;
    bool sectionValues_ = false; // past BEGIN of a data block: its values are not kept
    bool sectionFull_ = false;
    std::size_t line_ = 0;
    std::size_t fileUnreadable_ = 0; // the first of unreadable_ that this file added
};

} // namespace tavrino::plc
