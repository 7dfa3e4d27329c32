/*
 * Reads the declarations of STEP 7 sources into a tree of types, data blocks and function block
 * interfaces, by recursive descent over one token at a time. The lexer drops space and comments
 * and gives each token its position in the file; the parser holds the current token and decides
 * from it alone what comes next. A parsing function starts on the first token of its construct and
 * on success leaves the token after it, except where its comment says that it stops at a keyword.
 * The first problem ends the reading and empties the result. Start values are passed over, not
 * stored.
 */
#include "declaration.h"

#include <array>
#include <string>
#include <utility>

#include "s7/block_keywords.h"
#include "s7/cursor.h"

namespace tavrino::plc {
namespace {

using s7::BlockName;
using s7::DataBlockDeclaration;
using s7::ElementType;
using s7::EqualsIgnoringCase;
using s7::IsDigit;
using s7::Member;
using s7::Problem;
using s7::SourceFile;
using s7::SourcePosition;
using s7::Type;
using s7::TypeDeclaration;

// ---- Names and types.

// The text between two quote characters, for messages. Built by appending:
// GCC 12 at -O3 warns falsely (-Wrestrict) on "x" + std::string(...).
std::string Enclosed(char quote, std::string_view text)
{
    std::string enclosed(1, quote);
    enclosed += text;
    enclosed += quote;
    return enclosed;
}

// ---- The lexer: one token at a time, so that the parser can skip the rest
// of a TITLE line before the next token is read.

enum class TokenKind {
    // Besides the real end of the text, Parser::Advance sets this after a lexer problem.
    End,
    Identifier, // letters, digits and '_', not starting with a digit
    Quoted,     // "name": text without the quotes
    String,     // 'text': text without the quotes, escapes kept
    Number,     // decimal digits
    Range,      // ..
    Assign,     // :=
    Symbol,     // any other single character
};

// `text` is a view into the source, so a token is valid only as long as that text; the parser
// copies into a std::string whatever it stores in a declaration.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    SourcePosition position;
};

// The first character of an identifier: a letter or '_'.
bool StartsName(char c)
{
    return s7::IsLetter(c) || c == '_';
}

class Lexer {
public:
    Lexer(std::string_view text, int firstLine) : cursor_(text), lines_(text), lineOffset_(firstLine - 1) {}

    // The next token, or a problem (an unclosed comment, string or quoted
    // name).
    std::optional<Problem> Next(Token& token)
    {
        if (auto problem = SkipSpaceAndComments()) {
            return problem;
        }
        // Taken after the space and before the token is consumed, so that it points at the token's
        // first character. The End token gets one too, for messages about something missing.
        token.position = At(cursor_.Position());
        if (cursor_.AtEnd()) {
            token.kind = TokenKind::End;
            token.text = {};
            return std::nullopt;
        }
        const std::size_t start = cursor_.Position();
        const char c = cursor_.Peek();
        if (StartsName(c)) {
            // A word takes its digits along: DB59 is one Identifier, while DB 59 is an Identifier
            // and a Number. Parser::Name accepts both forms.
            token = {TokenKind::Identifier, cursor_.Word(), token.position};
        } else if (IsDigit(c)) {
            // Digits only, without sign or fraction: -5 is a Symbol and a Number, 0.1 is Number,
            // Symbol, Number, and 1..6 is Number, Range, Number.
            token = {TokenKind::Number, cursor_.Digits(), token.position};
        } else if (c == '"' || c == '\'') {
            cursor_.Skip();
            const std::size_t first = cursor_.Position();
            // A quoted name ends at its line; a string may hold $' for a quote.
            while (!cursor_.AtEnd() && cursor_.Peek() != c && !(c == '"' && cursor_.Peek() == '\n')) {
                // In a string, $ and the character after it are passed as a pair. So in 'a$$' the
                // second $ escapes nothing and the quote behind it closes the string.
                cursor_.Skip(c == '\'' && cursor_.Peek() == '$' ? 2 : 1);
            }
            // The loop also stops at the end of the text and, for a name, at a line break; only a
            // stop at the closing quote is a token. The problem points at the opening quote, not
            // at the place where the search gave up.
            if (!cursor_.Next(c)) {
                return Problem{token.position, c == '"' ? "a quoted name is not closed on its line"
                                                        : "a string is not closed"};
            }
            token = {c == '"' ? TokenKind::Quoted : TokenKind::String,
                     cursor_.Text().substr(first, cursor_.Position() - first), token.position};
            // The closing quote is passed only after the text has been cut out, which keeps it out
            // of the token.
            cursor_.Skip();
        } else if (c == '.' && cursor_.Peek(1) == '.') {
            cursor_.Skip(2);
            token = {TokenKind::Range, cursor_.Text().substr(start, 2), token.position};
        } else if (c == ':' && cursor_.Peek(1) == '=') {
            cursor_.Skip(2);
            token = {TokenKind::Assign, cursor_.Text().substr(start, 2), token.position};
        } else {
            // No character is refused here: one without a meaning of its own becomes a Symbol, so
            // that the code of skipped blocks can hold anything, and the parser complains only
            // where it expected something else.
            cursor_.Skip();
            token = {TokenKind::Symbol, cursor_.Text().substr(start, 1), token.position};
        }
        return std::nullopt;
    }

    // Skips to the end of the line, the line break kept.
    void SkipLine()
    {
        // Moves the cursor only; a token that the parser already holds stays as it is.
        const std::size_t end = cursor_.Rest().find('\n');
        cursor_.Skip(end == std::string_view::npos ? cursor_.Rest().size() : end);
    }

private:
    std::optional<Problem> SkipSpaceAndComments()
    {
        // Space and comments may follow each other in any number, so each round takes one piece
        // and looks again.
        while (!cursor_.AtEnd()) {
            const char c = cursor_.Peek();
            if (s7::IsSpace(c) || c == '\n') {
                cursor_.Skip();
            } else if (c == '/' && cursor_.Peek(1) == '/') {
                SkipLine();
            } else if ((c == '(' || c == '/') && cursor_.Peek(1) == '*') {
                const SourcePosition opened = At(cursor_.Position());
                const std::string_view close = c == '(' ? "*)" : "*/";
                // The opener is passed before the search, so that its * cannot serve the closer as
                // well: (*) opens a comment and does not close it. Comments do not nest; the first
                // closer ends them.
                cursor_.Skip(2);
                const std::size_t end = cursor_.Rest().find(close);
                if (end == std::string_view::npos) {
                    return Problem{opened, "a comment is not closed"};
                }
                // `end` counts from behind the opener; the 2 is the length of the closer.
                cursor_.Skip(end + 2);
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    // Where `position` is in the file, the text's first line being its line
    // `lineOffset_` + 1.
    SourcePosition At(std::size_t position)
    {
        SourcePosition at = lines_.At(position);
        at.line += lineOffset_;
        return at;
    }

    s7::Cursor cursor_;
    s7::LineCounter lines_;
    int lineOffset_ = 0;
};

// ---- The parser. Every function returns false after it has stored the
// first problem; nothing throws.

class Parser {
public:
    Parser(std::string_view text, int firstLine) : lexer_(text, firstLine) {}

    // Reads every unit up to the end of the text.
    ReadResult Read()
    {
        ReadResult result;
        if (Advance()) {
            // Each unit leaves the first token of the next one, so the loop needs no step of its
            // own.
            while (token_.kind != TokenKind::End) {
                if (!Unit(result.source)) {
                    break;
                }
            }
        }
        if (problem_) {
            // Units that were read completely before the problem are dropped as well: the caller
            // gets all of the declarations or none.
            result.source = {};
            result.problem = std::move(problem_);
            result.failedBlock = std::move(current_);
        }
        return result;
    }

    // Reads the interface of a single FUNCTION_BLOCK, which must be the first thing in the text.
    // It stops at BEGIN, so the code behind it is not even split into tokens.
    ReadResult ReadFunctionBlock()
    {
        ReadResult result;
        if (Advance()) {
            if (!Is("FUNCTION_BLOCK")) {
                Fail("expected FUNCTION_BLOCK, found " + Shown());
            } else {
                // The return value is not needed, since a failure has left its message in
                // problem_.
                FunctionBlockUnit(result.source);
            }
        }
        if (problem_) {
            result.source = {};
            result.problem = std::move(problem_);
            result.failedBlock = std::move(current_);
        }
        return result;
    }

private:
    // Returns false in every case, so that a caller can report and give up in one statement. A
    // later message does not replace the first.
    bool Fail(const SourcePosition& position, std::string message)
    {
        if (!problem_) {
            problem_ = Problem{position, std::move(message)};
        }
        return false;
    }
    bool Fail(std::string message)
    {
        return Fail(token_.position, std::move(message));
    }

    // Moves to the next token. A lexer problem leaves End as the current token, so that a loop
    // waiting for a keyword or a bracket stops instead of seeing the old token again.
    bool Advance()
    {
        if (auto problem = lexer_.Next(token_)) {
            token_.kind = TokenKind::End;
            return Fail(problem->position, std::move(problem->message));
        }
        return true;
    }

    // Only an unquoted word can be a keyword: a member named "BEGIN" in quotes is a Quoted token
    // and stays a name.
    bool Is(std::string_view keyword) const
    {
        return token_.kind == TokenKind::Identifier && EqualsIgnoringCase(token_.text, keyword);
    }
    s7::BlockKeyword KeywordHere() const
    {
        return token_.kind == TokenKind::Identifier ? s7::FindBlockKeyword(token_.text)
                                                    : s7::BlockKeyword::None;
    }
    // The lexer has already joined := and .. into tokens of their own, so a test for ':' does not
    // match an assignment.
    bool IsSymbol(char c) const
    {
        return token_.kind == TokenKind::Symbol && token_.text.front() == c;
    }

    // What the current token looks like in a message.
    std::string Shown() const
    {
        switch (token_.kind) {
        case TokenKind::End:
            return "the end of the text";
        case TokenKind::Quoted:
            return Enclosed('"', token_.text);
        case TokenKind::String:
            return "a string";
        default:
            break;
        }
        const unsigned char c = static_cast<unsigned char>(token_.text.front());
        // A Symbol is a single byte, and one outside printable ASCII may be part of a longer UTF-8
        // character that would garble the message. It is shown in hexadecimal: 0xC3 gives the
        // digits at 12 and 3, "C3". The unsigned type keeps such a byte from becoming a negative
        // index.
        if (token_.kind == TokenKind::Symbol && (c < 0x20 || c >= 0x7f)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            return std::string("the byte 0x") + kHex[c >> 4] + kHex[c & 15];
        }
        return Enclosed('\'', token_.text);
    }

    // Requires `symbol` and moves past it. `after` completes the message, as in: expected ':'
    // after the member name Speed, found ';'.
    bool Expect(char symbol, std::string_view after)
    {
        if (!IsSymbol(symbol)) {
            return Fail("expected '" + std::string(1, symbol) + "' " + std::string(after) + ", found " +
                        Shown());
        }
        return Advance();
    }

    // A decimal number with an optional sign, within [low, high].
    bool Integer(std::int32_t low, std::int32_t high, std::string_view what, std::int32_t& value)
    {
        // Kept from before the sign, so that a message about the range points at the whole number.
        const SourcePosition position = token_.position;
        bool negative = false;
        if (IsSymbol('-') || IsSymbol('+')) {
            negative = IsSymbol('-');
            if (!Advance()) {
                return false;
            }
        }
        if (token_.kind != TokenKind::Number) {
            return Fail("expected " + std::string(what) + " as a whole number, found " + Shown());
        }
        std::int64_t number = s7::DigitsValue(token_.text).value_or(0);
        if (negative) {
            number = -number;
        }
        // Compared in 64 bits, before the narrowing: -32768 arrives as 32768, which 16 bits with a
        // sign could not hold, and is negated first.
        if (number < low || number > high) {
            return Fail(position, std::string(what) + " " + (negative ? "-" : "") + std::string(token_.text) +
                                      " is outside " + std::to_string(low) + ".." + std::to_string(high));
        }
        value = static_cast<std::int32_t>(number);
        return Advance();
    }

    // DB 59, DB59, UDT 5, UDT5 or "symbol", with `prefix` DB or UDT.
    bool Name(std::string_view prefix, BlockName& name)
    {
        // A symbol needs no prefix in front of it. It fills `symbol` and leaves `number` alone;
        // the forms below do the opposite. FB is passed as a prefix too.
        if (token_.kind == TokenKind::Quoted) {
            if (token_.text.empty()) {
                return Fail("an empty quoted name");
            }
            name.symbol = std::string(token_.text);
            return Advance();
        }
        if (token_.kind == TokenKind::Identifier && token_.text.size() > prefix.size() &&
            EqualsIgnoringCase(token_.text.substr(0, prefix.size()), prefix)) {
            // DB59: the number is part of the word.
            const std::string_view digits = token_.text.substr(prefix.size());
            const std::optional<std::int64_t> number = s7::DigitsValue(digits);
            // The word begins with the prefix but does not go on as a number, such as DB_Motor: a
            // symbol has to stand in quotes.
            if (!number) {
                return Fail("expected " + std::string(prefix) + " and a number or a quoted name, found " +
                            Shown());
            }
            if (*number > 65535) {
                return Fail(std::string(prefix) + " number " + std::string(digits) + " is outside 0..65535");
            }
            name.number = static_cast<std::int32_t>(*number);
            return Advance();
        }
        if (!Is(prefix)) {
            return Fail("expected " + std::string(prefix) + " and a number or a quoted name, found " +
                        Shown());
        }
        std::int32_t number = 0;
        // The form with a space: the prefix is a token of its own and the number is the next one.
        if (!Advance() || !Integer(0, 65535, std::string(prefix) + " number", number)) {
            return false;
        }
        name.number = number;
        return true;
    }

    // The block properties before the declaration; notes
    // S7_Optimized_Access.
    bool Header(bool& optimized)
    {
        // Properties may come in any order and more than once. The first token that is none of
        // them ends the header and is left for the caller, who decides whether it fits.
        while (true) {
            const s7::BlockKeyword keyword = KeywordHere();
            if (keyword == s7::BlockKeyword::Title) {
                if (!Advance()) {
                    return false;
                }
                if (!IsSymbol('=')) {
                    return Fail("expected '=' after TITLE, found " + Shown());
                }
                // The current token is still the '=', so nothing of the title has been read yet.
                // Skipping the line in the lexer keeps its free text from becoming tokens; an
                // apostrophe in it would otherwise open a string.
                lexer_.SkipLine();
                if (!Advance()) {
                    return false;
                }
            } else if (keyword == s7::BlockKeyword::ValuedProperty) {
                // AUTHOR : Name, VERSION : 0.1. STEP 7 writes a property it
                // has no value for as "AUTHOR : " alone on its line.
                const int line = token_.position.line;
                const bool version = Is("VERSION");
                const std::string property(token_.text);
                if (!Advance() || !Expect(':', "after " + property)) {
                    return false;
                }
                // The next token is on another line, so the property has no value and that token
                // is looked at as a property itself. With "AUTHOR :" above "VERSION : 0.1",
                // VERSION is not swallowed as the author.
                if (token_.kind == TokenKind::End || token_.position.line != line) {
                    continue;
                }
                const bool number = token_.kind == TokenKind::Number;
                if (!Advance()) {
                    return false;
                }
                // The version 0.1 comes as the tokens 0, '.' and 1. Without this step the '.'
                // would end the header and be refused as the start of the declaration.
                if (version && number && IsSymbol('.') && token_.position.line == line) {
                    if (!Advance()) {
                        return false;
                    }
                    if (token_.kind == TokenKind::Number && !Advance()) {
                        return false;
                    }
                }
            } else if (keyword == s7::BlockKeyword::FlagProperty) {
                if (!Advance()) {
                    return false;
                }
            } else if (IsSymbol('{')) {
                if (!Attributes(&optimized)) {
                    return false;
                }
            } else {
                return true;
            }
        }
    }

    // { name := 'value'; ... }; stores S7_Optimized_Access in `optimized`
    // when given.
    bool Attributes(bool* optimized)
    {
        const SourcePosition opened = token_.position;
        if (!Advance()) {
            return false;
        }
        // Only a '}' that is a token closes the list; one within a quoted value is part of that
        // String.
        while (!IsSymbol('}')) {
            if (token_.kind == TokenKind::End) {
                return Fail(opened, "an attribute list { ... } is not closed");
            }
            if (optimized != nullptr && Is("S7_Optimized_Access")) {
                if (!Advance()) {
                    return false;
                }
                if (token_.kind == TokenKind::Assign) {
                    if (!Advance()) {
                        return false;
                    }
                    if (token_.kind == TokenKind::String) {
                        *optimized = EqualsIgnoringCase(token_.text, "TRUE");
                    }
                }
                // The current token has not been examined yet and may already be the '}', so the
                // loop must test it before anything moves on. The value's string, if there was
                // one, is passed by the next round.
                continue;
            }
            if (!Advance()) {
                return false;
            }
        }
        return Advance();
    }

    // Members up to (not including) END_STRUCT or END_VAR.
    bool Members(std::vector<Member>& members, std::string_view end, int depth)
    {
        // `end` is left as the current token; the caller moves past it.
        while (!Is(end)) {
            if (token_.kind == TokenKind::End) {
                return Fail(std::string(end) + " missing");
            }
            Member member;
            member.position = token_.position;
            if (token_.kind == TokenKind::Quoted) {
                if (token_.text.empty()) {
                    // The other closing keywords are refused as names, so that a missing
                    // END_STRUCT is reported where the wrong closer stands and not after the rest
                    // of the block has been read as members.
                    return Fail("an empty quoted name");
                }
            } else if (token_.kind != TokenKind::Identifier || Is("END_STRUCT") || Is("END_VAR") ||
                       Is("BEGIN")) {
                return Fail("expected a member name or " + std::string(end) + ", found " + Shown());
            }
            member.name = std::string(token_.text);
            if (!Advance()) {
                return false;
            }
            // Attributes may stand before the colon or after the type. Both places are read over,
            // and nothing of them is stored.
            if (IsSymbol('{') && !Attributes(nullptr)) {
                return false;
            }
            if (Is("AT")) {
                return Fail("member " + member.name + " overlays another with AT, which a data block cannot");
            }
            // The depth is passed on unchanged, since members side by side are on the same level;
            // ParseType adds one where it goes into a STRUCT or an ARRAY.
            if (!Expect(':', "after the member name " + member.name) || !ParseType(member.type, depth)) {
                return false;
            }
            if (IsSymbol('{') && !Attributes(nullptr)) {
                return false;
            }
            if (token_.kind == TokenKind::Assign && !SkipInitialValue()) {
                return false;
            }
            if (!Expect(';', "after the declaration of " + member.name)) {
                return false;
            }
            // Appended only after its ';', in the order of the source.
            members.push_back(std::move(member));
        }
        return true;
    }

    // After ':=': up to the ';' outside brackets.
    bool SkipInitialValue()
    {
        const SourcePosition assigned = token_.position;
        int depth = 0;
        if (!Advance()) {
            return false;
        }
        // In := [2(0), 1]; the depth goes to 1 at '[', to 2 at '(' and back to 0 at ']', and the
        // ';' then ends the value. It is left for the caller, who expects it.
        while (!(depth == 0 && IsSymbol(';'))) {
            // These keywords cannot be part of a value. Stopping at them keeps a forgotten ';'
            // from swallowing the following declarations, and the message points back at the ':='.
            if (token_.kind == TokenKind::End || Is("END_STRUCT") || Is("END_VAR") || Is("BEGIN")) {
                return Fail(assigned, "an initial value := ... does not end with ';'");
            }
            if (IsSymbol('(') || IsSymbol('[')) {
                // A closing bracket without an opening one leaves the depth at 0; below that the
                // test for the ';' would never hold again.
                ++depth;
            } else if ((IsSymbol(')') || IsSymbol(']')) && depth > 0) {
                --depth;
            }
            if (!Advance()) {
                return false;
            }
        }
        return true;
    }

    // Reads one type, from its first token to just behind its last. `depth` is the number of
    // STRUCTs and ARRAYs around it, 0 for the type of a whole block.
    bool ParseType(Type& type, int depth)
    {
        type.position = token_.position;
        // ParseType and Members call each other, so this limit also bounds the call stack,
        // whatever the source holds.
        if (depth >= s7::kMaxNesting) {
            return Fail("STRUCTs and ARRAYs nested deeper than " + std::to_string(s7::kMaxNesting) +
                        " levels");
        }
        if (token_.kind == TokenKind::Quoted) {
            if (token_.text.empty()) {
                return Fail("an empty quoted name");
            }
            // Only the name is stored. Whether such a type exists, and what it contains, is not
            // looked up here.
            type.kind = Type::Kind::Named;
            type.reference.symbol = std::string(token_.text);
            return Advance();
        }
        if (token_.kind != TokenKind::Identifier) {
            return Fail("expected a data type, found " + Shown());
        }
        // Types that need nothing but their name. Those with a length, bounds or members have
        // their own branches below.
        if (const auto element = s7::LookUpType(token_.text, s7::kDeclarationForms).type) {
            type.kind = Type::Kind::Element;
            type.elementType = *element;
            return Advance();
        }
        if (Is("STRING")) {
            type.kind = Type::Kind::String;
            // STRING without brackets is STRING[254], the longest that the brackets accept.
            type.length = 254;
            if (!Advance()) {
                return false;
            }
            if (IsSymbol('[')) {
                return Advance() && Integer(0, 254, "the length of a STRING", type.length) &&
                       Expect(']', "after the length of the STRING");
            }
            return true;
        }
        if (Is("ARRAY")) {
            type.kind = Type::Kind::Array;
            if (!Advance() || !Expect('[', "after ARRAY") ||
                !Integer(-32768, 32767, "an array bound", type.low)) {
                return false;
            }
            if (token_.kind != TokenKind::Range) {
                return Fail("expected '..' between the bounds of the ARRAY, found " + Shown());
            }
            if (!Advance() || !Integer(-32768, 32767, "an array bound", type.high)) {
                return false;
            }
            // Tested before the closing bracket is expected, so that ARRAY[1..2, 1..3] is refused
            // for its dimensions and not for a missing ']'.
            if (IsSymbol(',')) {
                return Fail("arrays of several dimensions are not read: their layout differs between tools");
            }
            // Equal bounds are accepted: ARRAY[1..1] has one element.
            if (type.high < type.low) {
                return Fail(type.position, "the ARRAY's upper bound " + std::to_string(type.high) +
                                               " is below its lower bound " + std::to_string(type.low));
            }
            if (!Expect(']', "after the bounds of the ARRAY")) {
                return false;
            }
            if (!Is("OF")) {
                return Fail("expected OF after ARRAY [...], found " + Shown());
            }
            if (!Advance()) {
                return false;
            }
            // Only an ARRAY directly inside another is refused; a STRUCT between the two makes it
            // readable.
            if (Is("ARRAY")) {
                return Fail("an ARRAY OF ARRAY is not read: its layout differs between tools");
            }
            // A Type cannot hold another Type by value, so `element` is a container, filled with
            // exactly one entry for an ARRAY.
            type.element.emplace_back();
            return ParseType(type.element.front(), depth + 1);
        }
        if (Is("STRUCT")) {
            type.kind = Type::Kind::Struct;
            if (!Advance() || !Members(type.members, "END_STRUCT", depth + 1)) {
                return false;
            }
            if (type.members.empty()) {
                return Fail(type.position, "a STRUCT without members");
            }
            return Advance();
        }
        // UDT 5 and UDT5. The size is tested before the fourth character is looked at, and a word
        // such as UDTX falls through to the message below.
        if (Is("UDT") || (token_.text.size() > 3 && EqualsIgnoringCase(token_.text.substr(0, 3), "UDT") &&
                          IsDigit(token_.text[3]))) {
            type.kind = Type::Kind::Named;
            return Name("UDT", type.reference);
        }
        return Fail("data type " + std::string(token_.text) + " is not supported");
    }

    // After TYPE: the name, the header and the STRUCT, to END_TYPE.
    bool TypeUnit(SourceFile& source)
    {
        TypeDeclaration declaration;
        declaration.position = token_.position;
        // Header needs a place for this setting; for a TYPE it is not kept.
        bool optimized = false;
        if (!Advance() || !Name("UDT", declaration.name)) {
            return false;
        }
        // Set as soon as the name is known, so that a problem in the rest of this unit is reported
        // together with the block it concerns.
        current_ = declaration.name;
        if (!Header(optimized)) {
            return false;
        }
        if (!Is("STRUCT")) {
            return Fail("expected STRUCT in TYPE " + declaration.name.Text("UDT") + ", found " + Shown());
        }
        if (!ParseType(declaration.type, 0)) {
            return false;
        }
        if (IsSymbol(';') && !Advance()) {
            return false;
        }
        if (!Is("END_TYPE")) {
            return Fail("expected END_TYPE, found " + Shown());
        }
        // Stored only when END_TYPE has been seen.
        source.types.push_back(std::move(declaration));
        return Advance();
    }

    // After DATA_BLOCK: the name, the header, the declaration, BEGIN with
    // its values to END_DATA_BLOCK.
    bool DataBlockUnit(SourceFile& source)
    {
        DataBlockDeclaration block;
        block.position = token_.position;
        if (!Advance() || !Name("DB", block.name)) {
            return false;
        }
        current_ = block.name;
        if (!Header(block.optimizedAccess)) {
            return false;
        }
        const std::string shown = block.name.Text("DB");
        if (Is("STRUCT")) {
            if (!ParseType(block.type, 0)) {
                return false;
            }
            if (IsSymbol(';') && !Advance()) {
                return false;
            }
        } else if (Is("VAR")) {
            // The VAR sections of a block become one STRUCT, their members in the order of the
            // source, so that both ways of writing a data block give the same kind of type.
            block.type.kind = Type::Kind::Struct;
            block.type.position = token_.position;
            while (Is("VAR")) {
                if (!Advance()) {
                    return false;
                }
                while (Is("RETAIN") || Is("NON_RETAIN") || Is("DB_SPECIFIC")) {
                    if (!Advance()) {
                        return false;
                    }
                }
                // Depth 1, as for the members of a written STRUCT: the VAR sections stand for the
                // outermost one.
                if (!Members(block.type.members, "END_VAR", 1) || !Advance()) {
                    return false;
                }
                if (IsSymbol(';') && !Advance()) {
                    return false;
                }
            }
            if (block.type.members.empty()) {
                return Fail(block.type.position, "data block " + shown + " declares no member");
            }
        } else if (Is("SFB") ||
                   (token_.kind == TokenKind::Identifier && token_.text.size() > 3 &&
                    EqualsIgnoringCase(token_.text.substr(0, 3), "SFB") && IsDigit(token_.text[3]))) {
            return Fail("data block " + shown + " is the instance of " + std::string(token_.text) +
                        "; only shared data blocks and those of FBs are read");
        } else if (Is("FB") ||
                   (token_.kind == TokenKind::Identifier && token_.text.size() > 2 &&
                    EqualsIgnoringCase(token_.text.substr(0, 2), "FB") && IsDigit(token_.text[2]))) {
            // The instance of FB n: laid out from the FB's interface.
            block.type.kind = Type::Kind::Named;
            block.type.position = token_.position;
            block.instance = true;
            if (!Name("FB", block.type.reference)) {
                return false;
            }
        } else if (token_.kind == TokenKind::Quoted || Is("UDT") ||
                   (token_.kind == TokenKind::Identifier && token_.text.size() > 3 &&
                    EqualsIgnoringCase(token_.text.substr(0, 3), "UDT") && IsDigit(token_.text[3]))) {
            // A quoted name may be that of a UDT or of an FB; the text looks the same for both.
            // ParseType stores it as a reference, and `instance` is not set.
            if (!ParseType(block.type, 0)) {
                return false;
            }
        } else {
            return Fail("expected STRUCT, VAR or a type in data block " + shown + ", found " + Shown());
        }
        if (!Is("BEGIN") && !Is("END_DATA_BLOCK")) {
            return Fail("expected BEGIN after the declaration of data block " + shown + ", found " + Shown());
        }
        // The values after BEGIN are not stored. They are still split into tokens, so an unclosed
        // string or comment among them is a problem. Without a BEGIN this stops at once, on the
        // current token.
        if (!SkipTo("END_DATA_BLOCK")) {
            return false;
        }
        source.blocks.push_back(std::move(block));
        return Advance();
    }

    // After FUNCTION_BLOCK: the name, the header and the declaration
    // sections up to BEGIN.
    bool FunctionBlockUnit(SourceFile& source)
    {
        s7::FunctionBlockDeclaration block;
        block.position = token_.position;
        if (!Advance() || !Name("FB", block.name)) {
            return false;
        }
        current_ = block.name;
        if (!Header(block.optimizedAccess)) {
            return false;
        }
        // IN, OUT, IN_OUT and static, each in the order of the source.
        std::array<std::vector<Member>, 4> sections;
        // An interface may end without BEGIN, at the keyword that closes a block or at the end of
        // the text.
        while (!Is("BEGIN") && token_.kind != TokenKind::End && KeywordHere() != s7::BlockKeyword::BlockEnd) {
            if (KeywordHere() != s7::BlockKeyword::Section) {
                return Fail("expected VAR_INPUT, VAR_OUTPUT, VAR_IN_OUT, VAR, VAR_TEMP or BEGIN in " +
                            block.name.Text("FB") + ", found " + Shown());
            }
            // Stays null for a section that is to be skipped, such as VAR_TEMP.
            std::vector<Member>* members = nullptr;
            const bool inOut = Is("VAR_IN_OUT");
            if (Is("VAR_INPUT")) {
                members = &sections[0];
            } else if (Is("VAR_OUTPUT")) {
                members = &sections[1];
            } else if (inOut) {
                members = &sections[2];
            } else if (Is("VAR")) {
                members = &sections[3];
            }
            if (!Advance()) {
                return false;
            }
            while (members != nullptr && (Is("RETAIN") || Is("NON_RETAIN") || Is("DB_SPECIFIC"))) {
                if (!Advance()) {
                    return false;
                }
            }
            // Only the fourth list, that of VAR, can be followed by CONSTANT; the section then
            // joins the skipped ones.
            if (members == sections.data() + 3 && Is("CONSTANT")) {
                members = nullptr;
            }
            // VAR_TEMP and constants are no part of the instance.
            if (members == nullptr) {
                // Skipped without reading the declarations, so that a type which ParseType does
                // not support does no harm in them.
                if (!SkipTo("END_VAR") || !Advance()) {
                    return false;
                }
            } else {
                // A section may occur several times and adds to the same list. `first` is where
                // the members of this one begin, so that only they are converted below.
                const std::size_t first = members->size();
                if (!Members(*members, "END_VAR", 1) || !Advance()) {
                    return false;
                }
                if (inOut) {
                    for (std::size_t i = first; i < members->size(); ++i) {
                        PassedByPointer((*members)[i].type);
                    }
                }
            }
            if (IsSymbol(';') && !Advance()) {
                return false;
            }
        }
        block.type.kind = Type::Kind::Struct;
        block.type.position = block.position;
        // The sections are joined as inputs, outputs, in-outs and statics, whatever their order in
        // the source.
        for (std::vector<Member>& section : sections) {
            for (std::size_t i = 0; i < section.size(); ++i) {
                // Marks the first member of each section that has any: two inputs, no output and
                // one static give true, false, true.
                section[i].startsSection = i == 0;
                block.type.members.push_back(std::move(section[i]));
            }
        }
        if (block.type.members.empty()) {
            return Fail(block.position, block.name.Text("FB") + " declares no parameter or static member");
        }
        source.functionBlocks.push_back(std::move(block));
        // The current token stays on BEGIN or whatever ended the loop; there is no step past it as
        // in the other units.
        return true;
    }

    // An IN_OUT parameter of a STRUCT, ARRAY, STRING, DATE_AND_TIME or named
    // type stands in the instance as the 6-byte pointer to the actual: its
    // members are no part of the instance.
    static void PassedByPointer(Type& type)
    {
        // An INT stays an INT, while a STRING[20] or a STRUCT becomes ARRAY[1..6] OF BYTE.
        // DATE_AND_TIME is an element type by its kind, hence the exception.
        const bool element = type.kind == Type::Kind::Element && type.elementType != ElementType::DateAndTime;
        if (!element) {
            // The assignment replaces the whole type, so its place in the source is saved and put
            // back.
            const SourcePosition position = type.position;
            type = Type::Array(1, 6, Type::Element(ElementType::Byte));
            type.position = position;
        }
    }

    // Skips to the keyword `end` (not past it).
    bool SkipTo(std::string_view end)
    {
        // A missing keyword is reported where the search began; the end of the text would say
        // little about which block is open.
        const SourcePosition from = token_.position;
        while (!Is(end)) {
            if (token_.kind == TokenKind::End) {
                return Fail(from, std::string(end) + " missing");
            }
            if (!Advance()) {
                return false;
            }
        }
        return true;
    }

    // Reads or skips one block of the source, chosen by its first keyword.
    bool Unit(SourceFile& source)
    {
        switch (KeywordHere()) {
        case s7::BlockKeyword::DeclarationBlock:
            return Is("TYPE") ? TypeUnit(source) : DataBlockUnit(source);
        case s7::BlockKeyword::CodeBlock: {
            // Looked up before Advance, which replaces the token that names the block. The code up
            // to the closing keyword is split into tokens but not parsed.
            const std::string_view end = s7::ClosingKeyword(token_.text);
            return Advance() && SkipTo(end) && Advance();
        }
        default:
            return Fail("expected DATA_BLOCK, TYPE, FUNCTION, FUNCTION_BLOCK or ORGANIZATION_BLOCK, found " +
                        Shown());
        }
    }

    Lexer lexer_;
    // The current token, not yet consumed. It is End until the first Advance, which is why both
    // reading functions begin with one.
    Token token_;
    // Moved into the result at the end, so a Parser is good for one reading.
    std::optional<Problem> problem_;
    std::optional<BlockName> current_; // of the DATA_BLOCK, TYPE or FUNCTION_BLOCK being read
};

} // namespace

// Function blocks are not stored by this way of reading; only ReadFunctionBlock fills
// `functionBlocks`.
ReadResult ReadDeclarations(std::string_view text, int firstLine)
{
    return Parser(text, firstLine).Read();
}

// `firstLine` is the line of the file on which `text` begins, so that positions are right for a
// block cut out of a longer source.
ReadResult ReadFunctionBlock(std::string_view text, int firstLine)
{
    return Parser(text, firstLine).ReadFunctionBlock();
}

} // namespace tavrino::plc
