#include "source_reader.h"

#include <array>
#include <utility>

namespace tavrino::plc {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::array<std::string_view, 3> kCodeBlocks{"FUNCTION", "FUNCTION_BLOCK", "ORGANIZATION_BLOCK"};
constexpr std::array<std::string_view, 2> kDataBlocks{"DATA_BLOCK", "TYPE"};
constexpr std::array<std::string_view, 5> kBlockEnds{"END_FUNCTION", "END_FUNCTION_BLOCK",
                                                     "END_ORGANIZATION_BLOCK", "END_DATA_BLOCK", "END_TYPE"};
// Attributes that stand alone on their line.
constexpr std::array<std::string_view, 6> kFlags{"KNOW_HOW_PROTECT", "CODE_VERSION1", "UNLINKED",
                                                 "READ_ONLY",        "NON_RETAIN",    "STANDARD"};
// Attributes with a value after ':'.
constexpr std::array<std::string_view, 4> kValued{"AUTHOR", "VERSION", "NAME", "FAMILY"};

template <std::size_t N> bool OneOf(std::string_view word, const std::array<std::string_view, N>& words)
{
    for (const std::string_view w : words) {
        if (EqualsIgnoringCase(word, w)) {
            return true;
        }
    }
    return false;
}

// A keyword that starts a block must be followed by its name.
bool NameFollows(const Cursor& afterWord)
{
    return IsBlank(afterWord.Peek()) || afterWord.Peek() == '"';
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
    return TrimBlanks(text.substr(start, end - start));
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

std::string_view DeclarationEnd(std::string_view word)
{
    if (StartsWithIgnoringCase(word, "VAR")) {
        return "END_VAR";
    }
    if (EqualsIgnoringCase(word, "CONST")) {
        return "END_CONST";
    }
    if (EqualsIgnoringCase(word, "LABEL")) {
        return "END_LABEL";
    }
    return {};
}

} // namespace

SourceReader::SourceReader(ReaderOptions options, AccessSink sink)
    : options_(std::move(options)), out_(std::move(sink)), stl_(options_), scl_(options_)
{}

void SourceReader::Line(std::string_view text)
{
    ++line_;
    if (line_ == 1 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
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
    c.SkipBlanks();
    if (c.AtEnd() || (c.Peek() == '/' && c.Peek(1) == '/')) {
        return;
    }
    if (c.Peek() == '{') {
        // Attributes: { S7_Optimized_Access := 'TRUE' }.
        attributeOpen_ = text.find('}', c.Position()) == std::string_view::npos;
        return;
    }
    if (Framing(text, c.Position())) {
        return;
    }
    if (section_ == Section::Code || section_ == Section::Outside) {
        Code(text);
    }
}

bool SourceReader::Framing(std::string_view text, std::size_t start)
{
    Cursor c(text, start);
    const std::string_view word = c.Word();
    if (word.empty()) {
        return false;
    }
    if (OneOf(word, kCodeBlocks) && NameFollows(c)) {
        StartBlock(BlockName(text, c.Position()), Section::Code);
        return true;
    }
    if (OneOf(word, kDataBlocks) && NameFollows(c)) {
        // A declaration: its initial values are no accesses.
        StartBlock(BlockName(text, c.Position()), Section::Data);
        return true;
    }
    if (OneOf(word, kBlockEnds)) {
        EndBlock();
        return true;
    }
    if (section_ == Section::Data) {
        return true;
    }
    if (section_ == Section::Declaration) {
        if (EqualsIgnoringCase(word, declarationEnd_) || EqualsIgnoringCase(word, "BEGIN")) {
            section_ = Section::Code;
        }
        return true;
    }
    const std::string_view end = DeclarationEnd(word);
    if (!end.empty() && (c.AtEnd() || IsBlank(c.Peek()))) {
        // VAR_INPUT ... END_VAR; on one line it ends where it starts.
        if (!ContainsWord(c.Rest(), end)) {
            section_ = Section::Declaration;
            declarationEnd_ = end;
        }
        return true;
    }
    if (EqualsIgnoringCase(word, "BEGIN")) {
        return true;
    }
    if (EqualsIgnoringCase(word, "NETWORK")) {
        if (!blockLanguage_) {
            blockLanguage_ = fileLanguage_ = Language::Stl;
        }
        return true;
    }
    Cursor after = c;
    after.SkipBlanks();
    if (EqualsIgnoringCase(word, "TITLE") && (after.AtEnd() || after.Peek() == '=')) {
        return true;
    }
    if (OneOf(word, kValued) && after.Peek() == ':' && after.Peek(1) != '=') {
        return true;
    }
    if (OneOf(word, kFlags) && (after.AtEnd() || after.Peek() == ';' || after.Peek() == '/')) {
        return true;
    }
    return false;
}

void SourceReader::Code(std::string_view text)
{
    if (!blockLanguage_) {
        if (StlReader::LooksLikeStatement(text)) {
            blockLanguage_ = Language::Stl;
        } else if (SclReader::LooksLikeStatement(text)) {
            blockLanguage_ = Language::Scl;
        }
        if (!blockLanguage_) {
            if (!undecidedFull_ && undecided_.size() < kUndecidedLines) {
                undecided_.emplace_back(line_, text);
                return;
            }
            // So many lines that show nothing: read them as best we can.
            undecidedFull_ = true;
            Replay(Fallback());
            Read(Fallback(), text, line_);
            return;
        }
        fileLanguage_ = blockLanguage_;
        Replay(*blockLanguage_);
    }
    Read(*blockLanguage_, text, line_);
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

void SourceReader::Read(Language language, std::string_view text, std::size_t line)
{
    if (language == Language::Stl) {
        stl_.Line(text, line, out_);
    } else {
        scl_.Line(text, line, out_);
    }
}

void SourceReader::StartBlock(std::string_view name, Section section)
{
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
    stl_.StartBlock();
    scl_.StartBlock();
    blockLanguage_.reset();
    block_.clear();
    out_.SetBlock(block_);
    section_ = Section::Outside;
    attributeOpen_ = false;
}

void SourceReader::Finish()
{
    Replay(Fallback());
    scl_.Flush(out_);
}

bool LooksLikeProgramSource(std::string_view head)
{
    if (head.starts_with(kByteOrderMark)) {
        head.remove_prefix(kByteOrderMark.size());
    }
    bool comments = false;
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        const std::string_view line = TrimBlanks(head.substr(0, end));
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
        if (line.empty() || line.front() == '{') {
            continue;
        }
        if (line.starts_with("//")) {
            comments = true;
            continue;
        }
        Cursor c(line);
        const std::string_view word = c.Word();
        if (((OneOf(word, kCodeBlocks) || OneOf(word, kDataBlocks)) && NameFollows(c)) ||
            EqualsIgnoringCase(word, "NETWORK")) {
            return true;
        }
        return StlReader::LooksLikeStatement(line) || SclReader::LooksLikeStatement(line);
    }
    return comments;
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

} // namespace tavrino::plc
