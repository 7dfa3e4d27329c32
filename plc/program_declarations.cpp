/*
 * Gathers declarations from many source files and turns that of data block 59 into a function from
 * member path to address. Line opens a section at its keyword, collects its text and, at its last
 * line, calls EndSection, which adds the result to declarations_ or the reason for a failure to
 * unreadable_. EndFile has to follow each file's last line, since it closes an open section and
 * restarts the line count. Db59Members comes after all the files, because the block, its types and
 * its function block may lie in different ones.
 */
#include "program_declarations.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "declaration.h"
#include "line_reader.h"
#include "s7/address.h"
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
        // The opening line goes on to the test below, so it is copied as well. A section that is
        // never closed runs to the end of the stream.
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
    // Without a section the text is nothing but line ends, so an empty string is returned in its
    // place.
    return found ? text : std::string();
}

namespace {

// Each word is found by its '_'.
bool HoldsDeclarationWord(std::string_view text)
{
    // `end` is the index of the '_', so the word compared is the one just before it; the size test
    // keeps the subtraction from wrapping.
    const auto endsWith = [text](std::size_t end, std::string_view word) {
        return end >= word.size() &&
               s7::EqualsIgnoringCase(text.substr(end - word.size(), word.size()), word);
    };
    for (std::size_t at = text.find('_'); at != std::string_view::npos; at = text.find('_', at + 1)) {
        const std::string_view after = text.substr(at + 1);
        // TYPE has no '_' of its own, so its sections show by END_TYPE. Word borders are not
        // compared, so MYDATA_BLOCKS counts too: a hit means that reading the lines is worthwhile.
        if ((endsWith(at, "DATA") && s7::StartsWithIgnoringCase(after, "BLOCK")) ||
            (endsWith(at, "FUNCTION") && s7::StartsWithIgnoringCase(after, "BLOCK")) ||
            (endsWith(at, "END") && s7::StartsWithIgnoringCase(after, "TYPE"))) {
            return true;
        }
    }
    return false;
}

} // namespace

void DeclarationWords::Scan(std::string_view piece)
{
    if (found_ || piece.empty()) {
        return;
    }
    // A word across the pieces' border lies within the bytes kept from the
    // last pieces and the first of this one.
    std::string border = carried_;
    // FUNCTION_BLOCK, the longest of the words, has 14 characters, so a cut leaves at most 13 on
    // either side and 16 are enough. "DATA_" kept and "BLOCK DB 1" new give "DATA_BLOCK DB 1".
    border.append(piece.substr(0, kCarry));
    found_ = HoldsDeclarationWord(border) || HoldsDeclarationWord(piece);
    if (piece.size() >= kCarry) {
        carried_.assign(piece.substr(piece.size() - kCarry));
    } else {
        // Older bytes stay in front of a short piece, so a word spread over several small pieces
        // is still found. With 12 bytes kept and 8 new, the first 4 are erased; with 16 or fewer
        // in all, none.
        carried_.append(piece);
        carried_.erase(0, carried_.size() - std::min(carried_.size(), kCarry));
    }
}

// A section longer than this (a declaration, never its values) is not kept.
constexpr std::size_t kMaxSection = 4 * 1024 * 1024;

void ProgramDeclarations::Line(std::string_view text)
{
    ++line_;
    const std::string_view word = FirstWord(text);
    if (sectionEnd_.empty()) {
        const s7::BlockKeyword keyword = s7::FindBlockKeyword(word);
        if (keyword == s7::BlockKeyword::DeclarationBlock) {
            // Both views are kept after this line's text is gone, so what they refer to has to
            // last longer than `text`, as the literals do.
            sectionPrefix_ = s7::EqualsIgnoringCase(word, "TYPE") ? "UDT" : "DB";
            sectionEnd_ = s7::ClosingKeyword(word);
        } else if (keyword == s7::BlockKeyword::CodeBlock && s7::EqualsIgnoringCase(word, "FUNCTION_BLOCK")) {
            // Its interface, up to BEGIN; its code is not kept.
            sectionPrefix_ = "FB";
            sectionEnd_ = "BEGIN";
        } else {
            return;
        }
        sectionLine_ = line_;
        section_.clear();
        sectionValues_ = false;
        sectionFull_ = false;
    }
    // A function block without BEGIN ends at its END_ keyword; otherwise its section would run on
    // into the blocks that follow.
    const bool ends = s7::EqualsIgnoringCase(word, sectionEnd_) ||
                      (sectionPrefix_ == "FB" && s7::FindBlockKeyword(word) == s7::BlockKeyword::BlockEnd);
    // A data block's values after BEGIN are no declaration: only BEGIN and
    // END_DATA_BLOCK are kept, each in its line.
    if (!sectionValues_ || ends) {
        // A line that does not fit is dropped and leaves a gap in the text, so sectionFull_ makes
        // EndSection report the section instead of reading it.
        if (section_.size() + text.size() > kMaxSection) {
            sectionFull_ = true;
        } else {
            section_ += text;
        }
    }
    // Added for lines left out too, so that line numbers within the section still match the file.
    section_ += '\n';
    // Set after the line was added: BEGIN itself is kept, and the lines behind it stay empty up to
    // the closing keyword.
    if (sectionPrefix_ == "DB" && s7::EqualsIgnoringCase(word, "BEGIN")) {
        sectionValues_ = true;
    }
    if (ends) {
        EndSection();
    }
}

void ProgramDeclarations::EndSection()
{
    const bool functionBlock = sectionPrefix_ == "FB";
    const int line = static_cast<int>(sectionLine_);
    // The section's first line goes along with its text, so that problems are placed by the file's
    // lines and not the section's.
    ReadResult read =
        sectionFull_    ? ReadResult{{}, s7::Problem{{line, 1}, "the declaration is too long to be read"}, {}}
        : functionBlock ? ReadFunctionBlock(section_, line)
                        : ReadDeclarations(section_, line);
    // One problem discards all that was read of this section; other sections are not touched. The
    // name stays empty if it was not read, and UnreadableText matches no such entry.
    if (read.problem) {
        unreadable_.push_back(
            {sectionPrefix_, read.failedBlock.value_or(s7::BlockName{}), read.problem->Text()});
    } else {
        for (s7::TypeDeclaration& type : read.source.types) {
            declarations_.types.push_back(std::move(type));
        }
        for (s7::DataBlockDeclaration& block : read.source.blocks) {
            declarations_.blocks.push_back(std::move(block));
        }
        for (s7::FunctionBlockDeclaration& block : read.source.functionBlocks) {
            declarations_.functionBlocks.push_back(std::move(block));
        }
    }
    // An empty sectionEnd_ is how Line knows that no section is open.
    sectionEnd_ = {};
    section_.clear();
}

void ProgramDeclarations::EndFile(std::string_view name)
{
    if (!sectionEnd_.empty()) {
        // Its END_ keyword is missing: read it to say so.
        EndSection();
    }
    // Starts at the first entry this file added. If earlier files left two, the loop begins at 2;
    // from 0 it would put this file's name in front of theirs as well.
    for (std::size_t i = fileUnreadable_; i < unreadable_.size(); ++i) {
        unreadable_[i].problem.insert(0, std::string(name) + ": ");
    }
    fileUnreadable_ = unreadable_.size();
    line_ = 0;
}

void ProgramDeclarations::Read(std::string_view name, std::istream& in)
{
    LineReader lines(in);
    std::string_view line;
    while (lines.Next(line)) {
        Line(line);
    }
    EndFile(name);
}

// Where and why the declaration `name` could not be read; empty when it was.
std::string ProgramDeclarations::UnreadableText(std::string_view prefix, const s7::BlockName& name) const
{
    for (const Unreadable& unreadable : unreadable_) {
        if (unreadable.prefix != prefix) {
            continue;
        }
        // A symbol, when asked for, decides alone. Otherwise the number does, and only against
        // entries that have no symbol.
        const bool same = !name.symbol.empty() ? s7::EqualsIgnoringCase(unreadable.name.symbol, name.symbol)
                                               : unreadable.name.symbol.empty() && name.number &&
                                                     unreadable.name.number == name.number;
        if (same) {
            return unreadable.problem;
        }
    }
    return {};
}

SymbolResolver ProgramDeclarations::Db59Members(std::string_view symbol)
{
    const s7::BlockName bySymbol{std::nullopt, std::string(symbol)};
    const s7::BlockName byNumber{s7::kPanelBlock, {}};
    const s7::DataBlockDeclaration* block = symbol.empty() ? nullptr : declarations_.FindBlock(symbol);
    // Also reached when a symbol is given but no file declares it: the block may be declared by
    // its number instead.
    if (block == nullptr) {
        block = declarations_.FindBlock(s7::kPanelBlock);
    }
    if (block == nullptr) {
        // A declaration that is there but unreadable explains more than a missing one, so it is
        // looked for first, by symbol and then by number.
        std::string unreadable = symbol.empty() ? std::string() : UnreadableText("DB", bySymbol);
        if (unreadable.empty()) {
            unreadable = UnreadableText("DB", byNumber);
        }
        if (!unreadable.empty()) {
            notes_.push_back("the declaration of DB59 cannot be read: " + unreadable +
                             "; its members are listed as unresolved");
        } else if (!symbol.empty()) {
            notes_.push_back("no declaration of DB59 (" + bySymbol.Text("DB") +
                             " or DB 59) among the files; its members are listed as unresolved");
        }
        // ResolvePanelMember tests the resolver before it calls it, so an empty one leaves members
        // without an address.
        return {};
    }
    const std::string shown = block->name.Text("DB");
    // An instance data block takes the layout of its function block's
    // interface; "Name" may be a type or a function block, UDT 5 only a type.
    s7::DataBlockDeclaration instance;
    const s7::BlockName& reference = block->type.reference;
    // Where a type and a function block share the name, the type is meant, unless the block is
    // declared as an instance.
    if (block->type.kind == s7::Type::Kind::Named &&
        (block->instance || (!reference.symbol.empty() && declarations_.FindType(reference) == nullptr))) {
        const s7::BlockName& fbName = block->type.reference;
        const s7::FunctionBlockDeclaration* fb = declarations_.FindFunctionBlock(fbName);
        if (fb != nullptr) {
            // Changing a copy keeps declarations_ as it was read. The copy lives outside this
            // branch because `block` points to it until the layout is made.
            instance = *block;
            instance.type = fb->type;
            instance.optimizedAccess = block->optimizedAccess || fb->optimizedAccess;
            block = &instance;
        } else if (const std::string unreadable = UnreadableText("FB", fbName); !unreadable.empty()) {
            notes_.push_back("the declaration of " + shown + " cannot be laid out: its " + fbName.Text("FB") +
                             " cannot be read: " + unreadable + "; its members are listed as unresolved");
            return {};
        } else if (block->instance) {
            // Only a declared instance stops here. Otherwise the block goes on to the layout with
            // its own type, and a problem found there becomes the note.
            notes_.push_back("the declaration of " + shown + " cannot be laid out: it is the instance of " +
                             fbName.Text("FB") +
                             ", which is not declared among the files; its members are listed as unresolved");
            return {};
        }
    }
    s7::BlockLayoutResult laidOut = s7::BlockLayout::Of(declarations_, *block);
    if (!laidOut.layout) {
        std::string note = "the declaration of " + shown + " cannot be laid out: " + laidOut.problem->Text();
        // A type it uses may be one that could not be read.
        for (const Unreadable& unreadable : unreadable_) {
            // Whether the block uses the type is not checked, so the problem of each unreadable
            // type is added.
            if (unreadable.prefix == "UDT") {
                note += "; " + unreadable.problem;
            }
        }
        notes_.push_back(note + "; its members are listed as unresolved");
        return {};
    }
    // The layout is moved into the closure, so the resolver owns it and does not depend on
    // `laidOut`, which ends with this call.
    return [layout = std::move(*laidOut.layout)](std::string_view path) -> SymbolResolution {
        const s7::ResolveResult resolved = layout.Resolve(path);
        if (!resolved.placement) {
            return {std::nullopt, resolved.problem};
        }
        // The path leads to a member, but to one without an address of its own, so the problem
        // names its type and its bits are handed back too, unlike for an unknown path.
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
