// A program source read line by line, as STEP 7 and TIA Portal export them
// (.awl, .stl, .scl, .db, .udt): the blocks (FUNCTION, FUNCTION_BLOCK,
// ORGANIZATION_BLOCK) with their names, their declaration sections and
// attributes passed over, DATA_BLOCK and TYPE sources passed over whole, and
// the statements of each block read in the language they show. STL as the
// editor copies or prints it reads too: "Netzwerk 1 : Titel" or "Network 1 :
// Title" lines without a block header, and "Baustein: FC1 ..." lines that
// name the block. It keeps the
// current block, its registers, its few labels and the few lines before it
// shows its language, so memory stays the same however long the source is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader_options.h"
#include "s7/block_keywords.h"
#include "scl_reader.h"
#include "stl_reader.h"

namespace tavrino::plc {

class SourceReader {
public:
    SourceReader(ReaderOptions options, AccessSink sink);
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // The next line, without its line end (a CR before it is dropped). Never
    // throws for what the line holds: a line that reads as nothing is passed
    // over, or listed as unresolved when it might reach DB59.
    void Line(std::string_view text);
    // The end of the source: the lines still waiting for their language are
    // read, and an SCL operand still waiting for the token after it.
    void EndOfSource();

    // The line of the first free text that was skipped: lines before the
    // source's first block or network that read as neither language (a
    // project's name, a printout's page header). None when nothing was.
    std::optional<std::size_t> FreeText() const
    {
        return freeText_;
    }

private:
    enum class Section { Outside, Declaration, Statements, Data };

    // True when the line frames a block or its sections; `word` is the
    // word at `start`, of that keyword.
    bool Framing(std::string_view text, std::size_t start, std::string_view word, s7::BlockKeyword keyword);
    void SkipFreeText();
    void StatementLine(std::string_view text, std::size_t firstWord);
    // A statement of a block whose language is not known yet: true when it
    // shows it; else it is held, or read in the fallback language.
    bool ShowsLanguage(std::string_view text, std::size_t firstWord);
    void Decide(Language language);
    void Read(Language language, std::string_view text, std::size_t line,
              std::size_t firstWord = StlReader::kWordUnread);
    Language Fallback() const;
    void Replay(Language language);
    void StartBlock(std::string_view name, Section section);
    void EndBlock();

    ReaderOptions options_;
    AccessEmitter out_;
    StlReader stl_;
    SclReader scl_;
    std::size_t line_ = 0;
    Section section_ = Section::Outside;
    std::string block_;
    std::string_view declarationEnd_; // END_VAR, END_CONST or END_LABEL
    bool attributeOpen_ = false;      // a { } of attributes goes on from an earlier line
    // The language of the current block, once a line has shown it, and of the
    // file's last block that showed one.
    std::optional<Language> blockLanguage_;
    std::optional<Language> fileLanguage_;
    // The lines of a block before one shows its language, kept to be read
    // in it (a statement such as "DB59.DW10" before its ":=" line); a few
    // at most, and never more than this.
    static constexpr std::size_t kUndecidedLines = 64;
    std::vector<std::pair<std::size_t, std::string>> undecided_;
    bool undecidedFull_ = false;
    // A block, a network or a statement has been met: what shows no language
    // from here on is no free text before the first block.
    bool started_ = false;
    std::optional<std::size_t> freeText_;
    bool listing_ = false; // the block was named by a listing's "Baustein:" line
};

// True when the content is STL or SCL: its first line that is not blank, a
// comment or an attribute starts a block, a network or an STL or SCL
// statement; or, after free text, one of its first lines starts a block or
// a network as a source or a listing writes it, or most of them are
// statements. A source of nothing but comments counts as one; a tag table
// (its header row first) does not.
bool LooksLikeProgramSource(std::string_view head);

// The language that a file's extension suggests: .awl and .stl STL, .scl
// SCL; none for any other.
std::optional<Language> LanguageOfFileName(std::string_view name);

// True when the name ends in an extension that STEP 7 and TIA Portal give
// program sources: .awl, .stl, .scl, .db or .udt, in any case.
bool IsSourceFileName(std::string_view name);

} // namespace tavrino::plc
