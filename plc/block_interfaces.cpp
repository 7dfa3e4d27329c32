#include "block_interfaces.h"

#include <algorithm>
#include <array>

#include "line_reader.h"
#include "s7/characters.h"
#include "s7/cursor.h"

namespace tavrino::plc {

using s7::EqualsIgnoringCase;
using s7::TrimSpace;

namespace {

// The comment that a line leaves open for the next: (* ... *) or /* ... */.
enum class OpenComment { None, Paren, Slash };

// The line without its comments: // to the end, (* ... *), /* ... */ and
// { ... } (TIA's attributes) within it. A string ('...', $ escaping the
// next character) or a quoted name is text whatever it holds, so that a
// start value 'siehe (* unten' opens no comment. `open` carries a comment
// that the line leaves open.
std::string WithoutComments(std::string_view line, OpenComment& open)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (open != OpenComment::None) {
            if (line[i] == '*' && next == (open == OpenComment::Paren ? ')' : '/')) {
                open = OpenComment::None;
                ++i;
            }
            continue;
        }
        if (line[i] == '/' && next == '/') {
            break;
        }
        if ((line[i] == '(' || line[i] == '/') && next == '*') {
            open = line[i] == '(' ? OpenComment::Paren : OpenComment::Slash;
            ++i;
            continue;
        }
        if (line[i] == '{') {
            const std::size_t close = line.find('}', i);
            if (close == std::string_view::npos) {
                break;
            }
            i = close;
            continue;
        }
        if (line[i] == '\'' || line[i] == '"') {
            const char quote = line[i];
            std::size_t end = i + 1;
            while (end < line.size() && line[end] != quote) {
                end += quote == '\'' && line[end] == '$' ? 2 : 1;
            }
            end = std::min(end + 1, line.size());
            text.append(line.substr(i, end - i));
            i = end - 1;
            continue;
        }
        text += line[i];
    }
    return text;
}

// The block a FUNCTION, FUNCTION_BLOCK or DATA_BLOCK line declares: FC 12, "Name";
// the cursor stands after the keyword.
std::string DeclaredBlock(s7::Cursor& c)
{
    c.SkipSpace();
    const std::string_view rest = c.Rest();
    if (rest.starts_with('"')) {
        const std::size_t close = rest.find('"', 1);
        return close == std::string_view::npos ? std::string() : BlockKey(rest.substr(0, close + 1));
    }
    const std::size_t end = rest.find_first_of(":;");
    return BlockKey(rest.substr(0, end));
}

// The words STRUCT and END_STRUCT in a line: how deep it leaves the nesting.
int StructDepthChange(std::string_view text)
{
    int change = 0;
    s7::Cursor c(text);
    while (!c.AtEnd()) {
        if (c.Peek() == '\'' || c.Peek() == '"') {
            const char quote = c.Peek();
            const std::size_t close = text.find(quote, c.Position() + 1);
            c.SetPosition(close == std::string_view::npos ? text.size() : close + 1);
        } else if (s7::IsWordChar(c.Peek())) {
            const std::string_view word = c.Word();
            change += EqualsIgnoringCase(word, "STRUCT")       ? 1
                      : EqualsIgnoringCase(word, "END_STRUCT") ? -1
                                                               : 0;
        } else {
            c.Skip();
        }
    }
    return change;
}

} // namespace

void BlockInterfaces::Add(Parameters& block, std::string_view name, ParameterDirection direction)
{
    name = TrimSpace(name);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    if (name.empty()) {
        return;
    }
    // Two declarations of the block that disagree: the actual may be read
    // and written.
    const auto [at, added] = block.try_emplace(s7::UpperCase(name), direction);
    if (!added && at->second != direction) {
        at->second = ParameterDirection::InOut;
    }
}

void BlockInterfaces::Read(std::istream& in)
{
    LineReader lines(in);
    Read(lines);
}

void BlockInterfaces::Read(LineReader& lines)
{
    std::string_view line;
    Parameters* block = nullptr; // the block whose header is being read
    std::string blockKey;
    std::optional<ParameterDirection> section;
    bool inVar = false;
    int depth = 0; // STRUCT nesting inside a parameter section
    OpenComment inComment = OpenComment::None;
    std::string instance; // the DB whose header is being read, for the FB it is an instance of
    const auto starts = [](std::string_view word) {
        return EqualsIgnoringCase(word, "FUNCTION") || EqualsIgnoringCase(word, "FUNCTION_BLOCK") ||
               EqualsIgnoringCase(word, "DATA_BLOCK");
    };
    // FUNCTION_BLOCK starts as FUNCTION does. F and _ are rare in code.
    const std::array<LineReader::Word, 2> headers = {LineReader::Word("FUNCTION", 0),
                                                     LineReader::Word("DATA_BLOCK", 4)};
    while (true) {
        const bool outside = block == nullptr && instance.empty();
        // Outside a block's header (most lines: the code) only a line that
        // starts with FUNCTION or DATA_BLOCK counts, and only its first
        // word: the others are passed over without being split.
        if ((outside && !lines.SkipToLineStartingWith(headers)) || !lines.Next(line)) {
            break;
        }
        if (outside) {
            s7::Cursor first(line);
            first.SkipSpace();
            if (!starts(first.Word())) {
                continue;
            }
            inComment = OpenComment::None;
        }
        const std::string text = WithoutComments(line, inComment);
        s7::Cursor c(text);
        c.SkipSpace();
        const std::string_view word = c.Word();
        if (starts(word)) {
            const std::string key = DeclaredBlock(c);
            const bool dataBlock = EqualsIgnoringCase(word, "DATA_BLOCK");
            DropIfEmpty(block, blockKey);
            block = key.empty() || dataBlock ? nullptr : &blocks_[key];
            blockKey = key;
            instance = dataBlock ? key : std::string();
            inVar = false;
            continue;
        }
        if (!instance.empty()) {
            // An instance DB names its FB alone on a line of its header:
            // FB 3, "Motor" (a typed DB its UDT, which no call names).
            const std::string_view named = s7::TrimStatementEnd(text);
            if (EqualsIgnoringCase(word, "BEGIN") || EqualsIgnoringCase(word, "STRUCT") ||
                EqualsIgnoringCase(word, "END_DATA_BLOCK")) {
                instance.clear();
            } else if ((named.size() >= 2 && named.front() == '"' &&
                        named.find('"', 1) == named.size() - 1) ||
                       (EqualsIgnoringCase(word, "FB") && BlockKey(named) != s7::UpperCase(named))) {
                instances_[instance] = BlockKey(named);
                instance.clear();
            }
            continue;
        }
        if (block == nullptr) {
            continue;
        }
        if (EqualsIgnoringCase(word, "BEGIN") || EqualsIgnoringCase(word, "END_FUNCTION") ||
            EqualsIgnoringCase(word, "END_FUNCTION_BLOCK")) {
            DropIfEmpty(block, blockKey);
            block = nullptr;
            continue;
        }
        if (!inVar && s7::StartsWithIgnoringCase(word, "VAR")) {
            inVar = true;
            depth = 0;
            section = EqualsIgnoringCase(word, "VAR_INPUT")    ? std::optional(ParameterDirection::In)
                      : EqualsIgnoringCase(word, "VAR_OUTPUT") ? std::optional(ParameterDirection::Out)
                      : EqualsIgnoringCase(word, "VAR_IN_OUT") ? std::optional(ParameterDirection::InOut)
                                                               : std::nullopt;
            continue;
        }
        if (!inVar) {
            continue;
        }
        if (EqualsIgnoringCase(word, "END_VAR")) {
            inVar = false;
            continue;
        }
        // name [, name] : type; the members of a STRUCT are not parameters.
        if (section && depth == 0) {
            const std::string_view declaration = TrimSpace(text);
            std::size_t colon = 0;
            while ((colon = declaration.find(':', colon)) != std::string_view::npos &&
                   colon + 1 < declaration.size() && declaration[colon + 1] == '=') {
                colon += 2;
            }
            if (colon != std::string_view::npos) {
                std::string_view names = declaration.substr(0, colon);
                for (std::size_t comma; (comma = names.find(',')) != std::string_view::npos;) {
                    Add(*block, names.substr(0, comma), *section);
                    names = names.substr(comma + 1);
                }
                Add(*block, names, *section);
            }
        }
        depth = std::max(0, depth + StructDepthChange(text));
    }
    DropIfEmpty(block, blockKey);
}

// A block without parameters has nothing to tell a call, and a program
// declares thousands of them: only the others are kept, so that memory grows
// with the parameters, not with the blocks.
void BlockInterfaces::DropIfEmpty(const Parameters* block, const std::string& key)
{
    if (block != nullptr && block->empty()) {
        blocks_.erase(key);
    }
}

const BlockInterfaces::Parameters* BlockInterfaces::Find(const std::string& key) const
{
    auto block = blocks_.find(key);
    if (block == blocks_.end()) {
        // An FB called through its instance DB ("Motor_DB"(Start := ...)).
        const auto instance = instances_.find(key);
        if (instance == instances_.end()) {
            return nullptr;
        }
        block = blocks_.find(instance->second);
    }
    return block == blocks_.end() ? nullptr : &block->second;
}

std::optional<ParameterDirection> BlockInterfaces::Direction(const std::string& key,
                                                             std::string_view parameter) const
{
    const Parameters* block = Find(key);
    if (block == nullptr) {
        return std::nullopt;
    }
    const auto found = block->find(s7::UpperCase(TrimSpace(parameter)));
    if (found == block->end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace tavrino::plc
