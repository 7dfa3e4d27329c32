#include "source_reader.h"

#include <utility>

#include "s7/block_keywords.h"
#include "s7/characters.h"

namespace tavrino::plc {

using s7::Cursor;
using s7::EqualsIgnoringCase;
using s7::IsDigit;
using s7::IsSpace;
using s7::IsWordChar;
using s7::TrimSpace;
namespace {

using Keyword = s7::BlockKeyword;

// A keyword that starts a block must be followed by its name.
bool NameFollows(const Cursor& afterWord)
{
    return IsSpace(afterWord.Peek()) || afterWord.Peek() == '"';
}

// The block's name after its keyword, as the source writes it: up to the
// ':' of a function's type, an attribute or a comment.
std::string_view BlockName(std::string_view text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size()) {
        const char c = text[end];
        if (c == '"') {
            const std::size_t close = text.find('"', end + 1);
            end = close == std::string_view::npos ? text.size() : close + 1;
            continue;
        }
        if (c == ':' || c == '{' || (c == '/' && end + 1 < text.size() && text[end + 1] == '/') ||
            (c == '(' && end + 1 < text.size() && text[end + 1] == '*')) {
            break;
        }
        ++end;
    }
    return TrimSpace(text.substr(start, end - start));
}

// True when the word stands in the text as a word of its own.
bool ContainsWord(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if ((i == 0 || !IsWordChar(text[i - 1])) && EqualsIgnoringCase(text.substr(i, word.size()), word) &&
            (i + word.size() == text.size() || !IsWordChar(text[i + word.size()]))) {
            return true;
        }
    }
    return false;
}

// The name of a block as an editor's listing names it, "Baustein: FC1 Titel"
// or "Block: FC 1 Title" (FC1, FC 1, "Symbol"); empty for any other line.
std::string_view ListingBlockName(std::string_view text, std::size_t start)
{
    Cursor c(text, start);
    const std::string_view word = c.Word();
    if (!EqualsIgnoringCase(word, "Baustein") && !EqualsIgnoringCase(word, "Block")) {
        return {};
    }
    c.SkipSpace();
    if (!c.Eat(':')) {
        return {};
    }
    c.SkipSpace();
    const std::size_t first = c.Position();
    if (c.Peek() == '"') {
        const std::size_t close = text.find('"', first + 1);
        return close == std::string_view::npos ? std::string_view() : text.substr(first, close + 1 - first);
    }
    if (c.Letters().empty()) {
        return {};
    }
    c.SkipSpace();
    if (c.Digits().empty()) {
        return {};
    }
    return text.substr(first, c.Position() - first);
}

// What may follow a block's name on its header line: nothing, a function's
// type, attributes or a comment.
bool HeaderRest(Cursor c)
{
    c.SkipSpace();
    return c.AtEnd() || c.Peek() == ':' || c.Peek() == '{' || (c.Peek() == '/' && c.Peek(1) == '/') ||
           (c.Peek() == '(' && c.Peek(1) == '*');
}

// A block's header or a network as a source or a listing writes it, strictly
// enough that a row of a table does not pass for one: FUNCTION FC 1 : VOID,
// DATA_BLOCK "Panel", NETWORK, Netzwerk 1 : Titel, Baustein: FC1.
bool FramesBlockOrNetwork(std::string_view line)
{
    Cursor c(line);
    const Keyword keyword = s7::FindBlockKeyword(c.Word());
    if (keyword == Keyword::Network) {
        c.SkipSpace();
        if (c.AtEnd() || (c.Peek() == '/' && c.Peek(1) == '/')) {
            return true;
        }
        c.Eat(':');
        c.SkipSpace();
        return IsDigit(c.Peek());
    }
    if (keyword == Keyword::CodeBlock || keyword == Keyword::DeclarationBlock) {
        if (!IsSpace(c.Peek())) {
            return false;
        }
        c.SkipSpace();
        if (c.Peek() == '"') {
            const std::size_t close = line.find('"', c.Position() + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            c.SetPosition(close + 1);
            return HeaderRest(c);
        }
        // FC 12, FB12, UDT 5, or an SCL name.
        if (c.Word().empty()) {
            return false;
        }
        Cursor number = c;
        number.SkipSpace();
        if (!number.Digits().empty()) {
            c = number;
        }
        return HeaderRest(c);
    }
    return !ListingBlockName(line, 0).empty();
}

// How many of a file's first lines (not blank, not comments) tell what it
// is when the first one does not.
constexpr std::size_t kFirstLines = 64;

} // namespace

SourceReader::SourceReader(ReaderOptions options, AccessSink sink)
    : options_(std::move(options)), out_(std::move(sink)), stl_(options_), scl_(options_)
{}

void SourceReader::Line(std::string_view text)
{
    ++line_;
    if (line_ == 1 && text.starts_with(s7::kUtf8ByteOrderMark)) {
        text.remove_prefix(s7::kUtf8ByteOrderMark.size());
    }
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    if (scl_.Continuing()) {
        // A comment of SCL runs on; what follows its end is SCL again.
        const std::string_view rest = scl_.SkipContinuation(text);
        if (!scl_.Continuing() && section_ != Section::Declaration && section_ != Section::Data) {
            scl_.Line(rest, line_, out_);
        }
        return;
    }
    if (attributeOpen_) {
        attributeOpen_ = text.find('}') == std::string_view::npos;
        return;
    }
    Cursor c(text);
    c.SkipSpace();
    if (c.AtEnd() || (c.Peek() == '/' && c.Peek(1) == '/')) {
        return;
    }
    if (c.Peek() == '{') {
        // Attributes: { S7_Optimized_Access := 'TRUE' }.
        attributeOpen_ = text.find('}', c.Position()) == std::string_view::npos;
        return;
    }
    const std::size_t start = c.Position();
    const std::string_view word = c.Word();
    const Keyword keyword = s7::FindBlockKeyword(word);
    // Most lines are statements of a block: no keyword, and no listing
    // whose next block may start.
    const bool mayFrame = keyword != Keyword::None || section_ != Section::Statements || listing_;
    if (mayFrame && Framing(text, start, word, keyword)) {
        return;
    }
    if (section_ == Section::Statements || section_ == Section::Outside) {
        StatementLine(text.substr(start), word.size());
    }
}

bool SourceReader::Framing(std::string_view text, std::size_t start, std::string_view word, Keyword keyword)
{
    const Cursor c(text, start + word.size());
    if (keyword == Keyword::None && (section_ == Section::Outside || listing_)) {
        if (const std::string_view name = ListingBlockName(text, start); !name.empty()) {
            StartBlock(name, Section::Statements);
            listing_ = true;
            return true;
        }
    }
    if (keyword == Keyword::None && (section_ == Section::Statements || section_ == Section::Outside)) {
        return false;
    }
    switch (keyword) {
    case Keyword::CodeBlock:
    case Keyword::DeclarationBlock:
        if (!NameFollows(c)) {
            break;
        }
        // The initial values of a declaration are no accesses.
        StartBlock(BlockName(text, c.Position()),
                   keyword == Keyword::CodeBlock ? Section::Statements : Section::Data);
        return true;
    case Keyword::BlockEnd:
        EndBlock();
        return true;
    default:
        break;
    }
    if (section_ == Section::Data) {
        return true;
    }
    if (section_ == Section::Declaration) {
        if (EqualsIgnoringCase(word, declarationEnd_) || keyword == Keyword::Begin) {
            section_ = Section::Statements;
        }
        return true;
    }
    Cursor after = c;
    after.SkipSpace();
    switch (keyword) {
    case Keyword::Section:
        if (!c.AtEnd() && !IsSpace(c.Peek())) {
            return false;
        }
        declarationEnd_ = s7::ClosingKeyword(word);
        // VAR_INPUT ... END_VAR on one line ends where it starts.
        if (!ContainsWord(c.Rest(), declarationEnd_)) {
            section_ = Section::Declaration;
        }
        return true;
    case Keyword::Begin:
        return true;
    case Keyword::Network:
        SkipFreeText();
        if (!blockLanguage_) {
            Decide(Language::Stl);
        }
        return true;
    case Keyword::Title:
        return after.AtEnd() || after.Peek() == '=';
    case Keyword::ValuedProperty:
        return after.Peek() == ':' && after.Peek(1) != '=';
    case Keyword::FlagProperty:
        return after.AtEnd() || after.Peek() == ';' || after.Peek() == '/';
    default:
        return false;
    }
}

void SourceReader::StatementLine(std::string_view text, std::size_t firstWord)
{
    if (!blockLanguage_ && !ShowsLanguage(text, firstWord)) {
        return;
    }
    Read(*blockLanguage_, text, line_, firstWord);
}

bool SourceReader::ShowsLanguage(std::string_view text, std::size_t firstWord)
{
    if (StlReader::LooksLikeStatement(text)) {
        Decide(Language::Stl);
        return true;
    }
    if (SclReader::LooksLikeStatement(text)) {
        Decide(Language::Scl);
        return true;
    }
    if (!undecidedFull_ && undecided_.size() < kUndecidedLines) {
        undecided_.emplace_back(line_, text);
        return false;
    }
    // So many lines that show nothing: read them as best we can.
    undecidedFull_ = true;
    started_ = true;
    Replay(Fallback());
    Read(Fallback(), text, line_, firstWord);
    return false;
}

void SourceReader::Decide(Language language)
{
    started_ = true;
    blockLanguage_ = language;
    fileLanguage_ = language;
    Replay(language);
}

// A line that shows neither language goes the way of its block, else of the
// file's last block, else of the file's extension; STL lists what it cannot
// read as unresolved, which is the careful default.
Language SourceReader::Fallback() const
{
    return fileLanguage_ ? *fileLanguage_ : options_.hint ? *options_.hint : Language::Stl;
}

void SourceReader::Replay(Language language)
{
    for (const auto& [line, text] : undecided_) {
        Read(language, text, line);
    }
    undecided_.clear();
}

void SourceReader::Read(Language language, std::string_view text, std::size_t line, std::size_t firstWord)
{
    if (language == Language::Stl) {
        stl_.Line(text, line, out_, firstWord);
    } else {
        // STL held back before SCL in one block (a guess that went wrong)
        // goes out first, in line order.
        stl_.Flush(out_);
        scl_.Line(text, line, out_);
    }
}

// The lines held before the source's first block or network, when no
// statement came before it: free text, skipped.
void SourceReader::SkipFreeText()
{
    if (started_) {
        return;
    }
    started_ = true;
    if (!undecided_.empty()) {
        freeText_ = undecided_.front().first;
        undecided_.clear();
    }
}

void SourceReader::StartBlock(std::string_view name, Section section)
{
    SkipFreeText();
    EndBlock();
    block_ = name;
    out_.SetBlock(block_);
    section_ = section;
}

void SourceReader::EndBlock()
{
    Replay(Fallback());
    undecidedFull_ = false;
    scl_.Flush(out_);
    stl_.Flush(out_);
    stl_.StartBlock();
    scl_.StartBlock();
    blockLanguage_.reset();
    block_.clear();
    out_.SetBlock(block_);
    section_ = Section::Outside;
    attributeOpen_ = false;
    listing_ = false;
}

void SourceReader::EndOfSource()
{
    Replay(Fallback());
    scl_.Flush(out_);
    stl_.Flush(out_);
}

bool LooksLikeProgramSource(std::string_view head)
{
    if (head.starts_with(s7::kUtf8ByteOrderMark)) {
        head.remove_prefix(s7::kUtf8ByteOrderMark.size());
    }
    bool comments = false;
    bool first = true;
    // After a first line of free text (a project's name, a printout's page
    // header), the lines after it: a table's rows are no statements.
    std::size_t statements = 0;
    std::size_t others = 0;
    while (!head.empty() && statements + others < kFirstLines) {
        const std::size_t end = head.find('\n');
        const std::string_view line = TrimSpace(head.substr(0, end));
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
        if (line.empty() || line.front() == '{') {
            continue;
        }
        if (line.starts_with("//")) {
            comments = true;
            continue;
        }
        const bool statement = StlReader::LooksLikeStatement(line) || SclReader::LooksLikeStatement(line);
        if (first) {
            Cursor c(line);
            const Keyword keyword = s7::FindBlockKeyword(c.Word());
            if (((keyword == Keyword::CodeBlock || keyword == Keyword::DeclarationBlock) && NameFollows(c)) ||
                keyword == Keyword::Network || statement) {
                return true;
            }
            first = false;
            continue;
        }
        if (FramesBlockOrNetwork(line)) {
            return true;
        }
        ++(statement ? statements : others);
    }
    return first ? comments : statements >= 2 && statements > others;
}

std::optional<Language> LanguageOfFileName(std::string_view name)
{
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos || name.find_first_of("/\\", point) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view extension = name.substr(point + 1);
    if (EqualsIgnoringCase(extension, "awl") || EqualsIgnoringCase(extension, "stl")) {
        return Language::Stl;
    }
    if (EqualsIgnoringCase(extension, "scl")) {
        return Language::Scl;
    }
    return std::nullopt;
}

bool IsSourceFileName(std::string_view name)
{
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos || name.find_first_of("/\\", point) != std::string_view::npos) {
        return false;
    }
    const std::string_view extension = name.substr(point + 1);
    return LanguageOfFileName(name) || EqualsIgnoringCase(extension, "db") ||
           EqualsIgnoringCase(extension, "udt");
}

} // namespace tavrino::plc
