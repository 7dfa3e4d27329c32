/*
 * Turns SCL text, fed line by line, into accesses to DB59 that go to an AccessEmitter, and lists
 * as unresolved the operands it cannot place. Line cuts the text into tokens; Word, Quoted,
 * Numbered and PanelMember recognise operands, and each token or operand then passes through Next,
 * OperandFound or OtherOperand. These three first settle what an earlier token left waiting
 * (pending_, write_, a COUNT), because only the following token shows how an operand is used.
 * Parentheses, calls and control depth live in members, so a statement may span lines. Flush has
 * to run before StartBlock, which drops whatever still waits without emitting it.
 */
#include "scl_reader.h"

#include "s7/integers.h"

#include <algorithm>
#include <array>

namespace tavrino::plc {

using s7::Cursor;
using s7::DataAddress;
using s7::EqualsIgnoringCase;
using s7::IntegerLiteral;
using s7::IsDigit;
using s7::IsLetter;
using s7::IsSpace;
using s7::IsWordChar;
using s7::kPanelBlock;
using s7::StartsWithIgnoringCase;
using s7::TrimSpace;
namespace {

// Bounds parens_ and with it calls_, since a call frame is added only together with a parenthesis
// that is kept.
constexpr std::size_t kParenDepth = 256;

// Each of these raises control_ by one and its partner in kControlClose lowers it again. ELSE,
// ELSIF and UNTIL stand inside an open structure and leave the depth alone.
constexpr std::array<std::string_view, 5> kControlOpen{"IF", "CASE", "FOR", "WHILE", "REPEAT"};
constexpr std::array<std::string_view, 5> kControlClose{"END_IF", "END_CASE", "END_FOR", "END_WHILE",
                                                        "END_REPEAT"};
// Words before a parenthesis that makes no call.
constexpr std::array<std::string_view, 25> kKeywords{
    "AND",  "OR",    "XOR", "NOT",  "MOD",   "DIV",    "THEN",      "ELSE",     "ELSIF",
    "OF",   "TO",    "BY",  "DO",   "UNTIL", "RETURN", "EXIT",      "CONTINUE", "GOTO",
    "TRUE", "FALSE", "IF",  "CASE", "FOR",   "WHILE",  "END_REGION"};
// Words that start an SCL statement and no STL one.
constexpr std::array<std::string_view, 19> kStatementWords{
    "IF",      "ELSIF",    "ELSE",      "END_IF", "CASE",      "END_CASE",   "FOR",
    "END_FOR", "WHILE",    "END_WHILE", "REPEAT", "UNTIL",     "END_REPEAT", "RETURN",
    "EXIT",    "CONTINUE", "GOTO",      "REGION", "END_REGION"};

template <std::size_t N> bool OneOf(std::string_view word, const std::array<std::string_view, N>& words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return EqualsIgnoringCase(word, w); });
}

// Past a string literal that starts at `start` ('$' escapes the next
// character, as in $' and $$).
std::size_t PastString(std::string_view text, std::size_t start)
{
    std::size_t i = start + 1;
    while (i < text.size() && text[i] != '\'') {
        // Stepping over two characters keeps an escaped quote from ending the literal: in 'a$'b'
        // the scan goes from the $ straight to the b.
        i += text[i] == '$' ? 2 : 1;
    }
    // A $ as the last character, or a missing closing quote, carries i to or past the end, so the
    // result is clamped to a valid position.
    return std::min(i + 1, text.size());
}

// Past a literal with a type or base: T#5S, DT#2024-01-31-12:00:00,
// W#16#FF, STRING#'x'; `hash` is the position of its first '#'.
std::size_t PastTypedLiteral(std::string_view text, std::size_t hash)
{
    std::size_t i = hash + 1;
    if (i < text.size() && text[i] == '\'') {
        return PastString(text, i);
    }
    // A sign belongs to the literal only after a word character, which lets the dashes of
    // DT#2024-01-31-12:00:00 through but not a sign right after the '#'.
    while (i < text.size() &&
           (IsWordChar(text[i]) || text[i] == '#' || text[i] == '.' || text[i] == ':' ||
            ((text[i] == '-' || text[i] == '+') && i > hash + 1 && IsWordChar(text[i - 1])))) {
        // A ':' is part of a time of day, but one followed by '=' is the assignment operator and
        // has to stay for the caller.
        if (text[i] == ':' && i + 1 < text.size() && text[i + 1] == '=') {
            break;
        }
        ++i;
    }
    return i;
}

// Past a number: 130, 1.5, 2.0E-3, 16#FF, 1_000 (a range's ".." is not
// part of it).
std::size_t PastNumber(std::string_view text, std::size_t start)
{
    std::size_t i = start;
    while (i < text.size()) {
        const char c = text[i];
        if (IsWordChar(c) || c == '#') {
            ++i;
        } else if (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1])) {
            // The digit required after the point makes 1..5 stop after the 1, while 1.5 is taken
            // whole.
            ++i;
        } else if ((c == '+' || c == '-') && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
                   i + 1 < text.size() && IsDigit(text[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

// An absolute operand of a block that is not known here. One that does not
// read as one (DX1 without its bit) is taken for a member's name.
bool IsAbsolute(const AbsoluteOperand& operand)
{
    return operand.kind == AbsoluteOperand::Kind::Address ||
           operand.kind == AbsoluteOperand::Kind::NotConstant;
}

// The matching ')' of the '(' at `open`, npos when it is not on the line.
std::size_t MatchingParen(std::string_view text, std::size_t open)
{
    // Depth starts at zero and `open` must point at a '(', which raises it to 1. In (a(b)c) the
    // inner ')' brings it back to 1 and only the last one to 0.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

// Discards waiting operands and open calls, so the caller must Flush first, as
// SourceReader::EndBlock does. writeOfFalse_ needs no reset here, because Settle clears it
// whenever it fills write_.
void SclReader::StartBlock()
{
    open_ = Open::None;
    parens_.clear();
    parenOverflow_ = 0;
    control_ = 0;
    previous_ = Token::None;
    pending_.reset();
    write_.reset();
    calls_.clear();
    holdingFrame_ = 0;
}

// An empty result is ambiguous: the comment may go on, or it may have ended exactly at the end of
// the line. Callers therefore test open_ or Continuing() afterwards. For "x *) A := 1;" the closer
// is found at 2, so the text from position 4 is returned.
std::string_view SclReader::SkipContinuation(std::string_view text)
{
    std::size_t end = std::string_view::npos;
    switch (open_) {
    case Open::None:
        return text;
    case Open::Comment:
        end = text.find("*)");
        end = end == std::string_view::npos ? end : end + 2;
        break;
    case Open::SlashComment:
        end = text.find("*/");
        end = end == std::string_view::npos ? end : end + 2;
        break;
    case Open::Pragma:
        end = text.find('}');
        end = end == std::string_view::npos ? end : end + 1;
        break;
    }
    if (end == std::string_view::npos) {
        return {};
    }
    open_ = Open::None;
    return text.substr(end);
}

// Needs no reader state, so it also serves to tell the languages apart before a block's language
// is known. It judges one line alone, from the first word to operators anywhere in it.
bool SclReader::LooksLikeStatement(std::string_view text)
{
    Cursor c(text);
    c.SkipSpace();
    if ((c.Peek() == '(' && c.Peek(1) == '*') || (c.Peek() == '/' && c.Peek(1) == '*')) {
        return true;
    }
    const std::size_t wordStart = c.Position();
    if (c.Peek() == '"') {
        const std::size_t close = text.find('"', wordStart + 1);
        c.SetPosition(close == std::string_view::npos ? text.size() : close + 1);
    } else {
        const std::string_view word = c.Word();
        if (OneOf(word, kStatementWords)) {
            return true;
        }
    }
    // The position has moved only if a name or quoted symbol was read, so a line that starts with
    // a parenthesis does not count as a call.
    if (c.Position() > wordStart) {
        // A call on one line: FC12(); "Panel"(Fault := x);
        c.SkipSpace();
        const std::string_view trimmed = TrimSpace(text);
        // A '(' followed by '*' opens a comment, not a parameter list. The semicolon must end the
        // line; a call spread over lines can still be recognised below by the := or => of its
        // parameters.
        if (c.Peek() == '(' && c.Peek(1) != '*' && trimmed.ends_with(';')) {
            return true;
        }
    }
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char a = text[i];
        const char b = text[i + 1];
        if (a == '\'') {
            // One less than the position after the string, because the loop's own increment
            // follows. Skipping strings and quoted names keeps a ':=' inside them from counting.
            i = PastString(text, i) - 1;
        } else if (a == '"') {
            const std::size_t close = text.find('"', i + 1);
            // An unclosed quote moves i to the end, which stops the loop.
            i = close == std::string_view::npos ? text.size() : close;
        } else if (a == '/' && b == '/') {
            return false;
        } else if ((b == '=' && (a == ':' || a == '+' || a == '-' || a == '*' || a == '/')) ||
                   (a == '=' && b == '>')) {
            return true;
        }
    }
    return false;
}

// Decides the access kind of the waiting operand from the token after it. DB59.DW2 := 5 gives a
// write, DB59.DW2 += 5 a read-write, and DB59.DW2 + 1 a read, because '+' is none of the special
// tokens.
void SclReader::Settle(Token next, AccessEmitter& out)
{
    if (!pending_) {
        return;
    }
    AccessKind kind = AccessKind::Read;
    bool assignment = false;
    if (next == Token::Assign) {
        kind = AccessKind::Write;
        // Inside IF, CASE or a loop an assignment is conditional, the SCL
        // form of S and R.
        assignment = control_ == 0 && parens_.empty() && parenOverflow_ == 0;
        // A bit write moves on to write_ instead of being emitted: SettleWrite still has to see
        // whether the value is a lone FALSE.
        if (pending_->address.width == s7::Width::Bit) {
            // Whether it may set the bit shows in the value.
            Access write;
            write.line = pending_->line;
            write.kind = kind;
            write.address = pending_->address;
            write.assignment = assignment;
            write_ = write;
            writeOfFalse_ = false;
            pending_.reset();
            return;
        }
    } else if (next == Token::Compound) {
        kind = AccessKind::ReadWrite;
    } else if (pending_->actual && (next == Token::Comma || next == Token::Close)) {
        // The called block's declaration says whether the parameter is an
        // input, an output or both; read-write when it is not at hand.
        kind = pending_->actualKind;
    }
    held_.Into(out).Emit(pending_->line, kind, pending_->address, assignment);
    pending_.reset();
}

void SclReader::Next(Token token, AccessEmitter& out)
{
    // SettleWrite must come before Settle. Settle may fill write_ on this very ':=', and
    // SettleWrite would then take the same token for the value and emit the write too early. All
    // three calls also need previous_ and calls_ as they were before this token.
    SettleWrite(token, out);
    Settle(token, out);
    CountToken(token);
    // True only when the innermost parenthesis is a call's own. Inside the grouping parentheses of
    // FC1(x := (a + b)) it is false.
    const bool inCall = parenOverflow_ == 0 && !parens_.empty() && parens_.back() && !calls_.empty();
    switch (token) {
    case Token::Open:
        if (parens_.size() < kParenDepth) {
            // A parenthesis opens a call only right after a name. After an operator, a keyword or
            // an operand it merely groups.
            parens_.push_back(previous_ == Token::Name);
            if (parens_.back()) {
                CallOpens();
            }
        } else {
            ++parenOverflow_;
        }
        break;
    case Token::Close:
        // Parentheses beyond the limit are the innermost ones, so they have to close before the
        // kept ones do.
        if (parenOverflow_ > 0) {
            --parenOverflow_;
        } else if (!parens_.empty()) {
            if (parens_.back()) {
                CallCloses(out);
            }
            parens_.pop_back();
        }
        break;
    case Token::Semicolon:
        // No parenthesis stays open across a statement's end.
        parens_.clear();
        parenOverflow_ = 0;
        while (!calls_.empty()) {
            CallCloses(out);
        }
        break;
    case Token::Assign:
    case Token::Output:
        // Next leaves name_ untouched, so at the ':=' or '=>' it still holds the word before it,
        // the formal parameter. The operand or number that follows is judged by this parameter.
        if (inCall && previous_ == Token::Name) {
            CallFrame& frame = calls_.back();
            frame.parameter = name_;
            if (frame.call.RoleOf(frame.parameter) == CopyRole::Count) {
                frame.count = CallFrame::Count::Expected;
            }
        }
        break;
    default:
        break;
    }
    previous_ = token;
}

// Relies on name_ still holding the name in front of the parenthesis.
void SclReader::CallOpens()
{
    CallFrame& frame = calls_.emplace_back();
    frame.call.Start(name_, options_);
    // Only one frame holds at a time: a counted copy nested in another that already holds does not
    // start a second hold.
    if (holdingFrame_ == 0 && frame.call.Copy() != nullptr && frame.call.Copy()->counted) {
        // Its COUNT may come after the elements it counts.
        held_.Hold();
        // Taken after the new frame was added, so it is index + 1 and equals calls_.size() exactly
        // while that frame is the innermost.
        holdingFrame_ = calls_.size();
    }
}

void SclReader::CallCloses(AccessEmitter& out)
{
    if (calls_.empty()) {
        return;
    }
    // Only the frame that started the hold ends it; closing a nested call leaves the held accesses
    // waiting. The waiting operand and write are settled before Finish so that they are not left
    // behind.
    if (holdingFrame_ == calls_.size()) {
        Settle(Token::Close, out);
        SettleWrite(Token::Close, out);
        calls_.back().call.Finish(held_, out);
        holdingFrame_ = 0;
    }
    calls_.pop_back();
}

// Follows the tokens after COUNT := up to the comma or parenthesis. For COUNT := 10 the number
// turns Expected into Constant and the comma passes on 10. For COUNT := 10 + 2 the '+' turns
// Constant into NotConstant, so the comma passes on no value.
void SclReader::CountToken(Token token)
{
    if (calls_.empty()) {
        return;
    }
    CallFrame& frame = calls_.back();
    using Count = CallFrame::Count;
    if (frame.count == Count::None) {
        return;
    }
    if (token == Token::Comma || token == Token::Close) {
        frame.call.SetCount(frame.count == Count::Constant ? frame.countValue : std::nullopt);
        // number_ is set only while a literal is handed to Next, so a sign such as the '-' in
        // COUNT := -5 fails this test and makes the count not constant.
        frame.count = Count::None;
    } else if (frame.count == Count::Expected && token == Token::Other && previous_ == Token::Assign &&
               number_) {
        frame.count = Count::Constant;
        frame.countValue = number_;
    } else if (token != Token::Assign) {
        frame.count = Count::NotConstant;
    }
}

// Works in two steps: the first token after ':=' may be FALSE, and the next shows whether it
// stands alone. For := FALSE; the semicolon gives setsBit false. For := FALSE OR x the OR gives
// true, as does := NOT FALSE, whose first word is NOT.
void SclReader::SettleWrite(Token next, AccessEmitter& out)
{
    if (!write_) {
        return;
    }
    if (next == Token::Other && !writeOfFalse_ && previous_ == Token::Assign &&
        EqualsIgnoringCase(name_, "FALSE")) {
        // FALSE; the token after it tells whether it stands alone.
        writeOfFalse_ = true;
        return;
    }
    // None comes from Flush, so a FALSE at the end of a block counts as alone even without its
    // semicolon.
    write_->setsBit = !(writeOfFalse_ && (next == Token::Semicolon || next == Token::None));
    held_.Into(out).Forward(*write_);
    write_.reset();
}

// Takes the place of Next for an operand. A problem or a direct output is reported at once, while
// a plain address waits in pending_ for its next token.
void SclReader::OperandFound(const std::optional<DataAddress>& address, std::size_t line, AccessEmitter& out,
                             std::string_view reason, const std::optional<s7::DataRange>& range)
{
    const bool inCall = parenOverflow_ == 0 && !parens_.empty() && parens_.back() && !calls_.empty();
    // An operand directly after ':=' or '=>' in a call starts an actual; whether it is the whole
    // actual shows only later, in Settle.
    const bool actual = inCall && (previous_ == Token::Assign || previous_ == Token::Output);
    const bool output = actual && previous_ == Token::Output;
    SettleWrite(Token::Operand, out);
    Settle(Token::Operand, out);
    CountToken(Token::Operand);
    AccessEmitter& into = held_.Into(out);
    const BlockCall* call = actual ? &calls_.back().call : nullptr;
    const CopyRole role = call != nullptr ? call->RoleOf(calls_.back().parameter) : CopyRole::Other;
    const AccessKind kind = output            ? AccessKind::Write
                            : call != nullptr ? call->KindOf(calls_.back().parameter)
                                              : AccessKind::ReadWrite;
    const BlockCopy* copy = call != nullptr ? call->Copy() : nullptr;
    const bool copied = copy != nullptr && (role == CopyRole::Source || role == CopyRole::Destination);
    // Tested first, because with an indexed copy the named address or range does not tell which
    // elements are touched.
    if (copied && copy->indexed && (address || range)) {
        into.Unresolved(line, "elements chosen by SRC_INDEX and DEST_INDEX");
    } else if (actual && range) {
        // A whole ARRAY or STRUCT handed to a block, which works on all of it.
        into.EmitRange(line, kind, *range);
    } else if (!address) {
        into.Unresolved(line, reason);
    } else if (copied && copy->counted && holdingFrame_ == calls_.size() &&
               (role == CopyRole::Destination || !copy->fills)) {
        // The first of COUNT elements.
        calls_.back().call.AddElement(held_, out, line, kind, *address);
    } else if (output) {
        // TIA passes an output with "=>".
        into.Emit(line, AccessKind::Write, address);
    } else {
        pending_ = Pending{line, *address, actual, kind};
    }
    previous_ = Token::Operand;
}

// An operand that gives no access still has to pass through here: it settles the one before it,
// makes a COUNT not constant, and sets previous_ so that a following '(' is not taken for a call.
void SclReader::OtherOperand(AccessEmitter& out)
{
    SettleWrite(Token::Operand, out);
    Settle(Token::Operand, out);
    CountToken(Token::Operand);
    previous_ = Token::Operand;
}

// Settles with None, which makes an operand still waiting a read. Closing the calls afterwards
// lets a counted copy without its ')' finish what it held.
void SclReader::Flush(AccessEmitter& out)
{
    SettleWrite(Token::None, out);
    Settle(Token::None, out);
    while (!calls_.empty()) {
        CallCloses(out);
    }
}

void SclReader::Line(std::string_view text, std::size_t line, AccessEmitter& out)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (open_ != Open::None) {
            const std::string_view rest = SkipContinuation(text.substr(i));
            if (open_ != Open::None) {
                return;
            }
            // The rest is the tail of text, so its length gives the position: with 12 characters
            // and 8 left, reading resumes at 4.
            i = n - rest.size();
            continue;
        }
        const char c = text[i];
        const char d = i + 1 < n ? text[i + 1] : '\0';
        if (IsSpace(c)) {
            ++i;
        } else if (c == '/' && d == '/') {
            return;
        } else if (c == '(' && d == '*') {
            open_ = Open::Comment;
            // Passing both characters of the opener keeps the '*' of "(*)" from also serving as
            // the start of the closer.
            i += 2;
        } else if (c == '/' && d == '*') {
            open_ = Open::SlashComment;
            i += 2;
        } else if (c == '{') {
            open_ = Open::Pragma;
            ++i;
        } else if (c == '\'') {
            i = PastString(text, i);
            // Cleared so that a FALSE read earlier is not taken by SettleWrite for the value of
            // this token.
            name_.clear();
            Next(Token::Other, out);
        } else if (c == '"') {
            i = Quoted(text, i, line, out);
        } else if (c == '%') {
            // TIA's absolute operands: %DB59.DBX130.0, %M10.0.
            Cursor at(text, i + 1);
            const std::string_view letters = at.Letters();
            if (EqualsIgnoringCase(letters, "DB") && IsDigit(at.Peek())) {
                i = Numbered(text, at.Position(), *at.Number(), line, out);
            } else {
                while (!at.AtEnd() && (IsWordChar(at.Peek()) || (at.Peek() == '.' && IsDigit(at.Peek(1))))) {
                    at.Skip();
                }
                // At least one step, so that a '%' with nothing readable after it cannot stall the
                // loop.
                i = std::max(at.Position(), i + 1);
                OtherOperand(out);
            }
        } else if (c == '#') {
            // A local of TIA: may be called, or a BLOCK_DB parameter with an
            // absolute operand.
            Cursor at(text, i + 1);
            at.Word();
            // A copy looks ahead. If no absolute operand follows, reading goes on right after the
            // name and the '.' becomes a token of its own.
            Cursor after = at;
            after.SkipSpace();
            if (after.Eat('.') && IsAbsolute(ReadAbsoluteOperand(after))) {
                OperandFound(std::nullopt, line, out, "DB named by a parameter");
                i = after.Position();
            } else {
                name_.assign(text.substr(i, at.Position() - i));
                i = std::max(at.Position(), i + 1);
                Next(Token::Name, out);
            }
        } else if (IsLetter(c) || c == '_') {
            i = Word(text, i, line, out);
        } else if (IsDigit(c)) {
            const std::size_t start = i;
            i = PastNumber(text, i);
            number_ = IntegerLiteral(text.substr(start, i - start));
            name_.clear();
            Next(Token::Other, out);
            // Reset at once, or CountToken would take a later operator for a number.
            number_.reset();
        } else if (c == ':' && d == '=') {
            Next(Token::Assign, out);
            i += 2;
        } else if (c == '=' && d == '>') {
            Next(Token::Output, out);
            i += 2;
        } else if ((c == '<' || c == '>') && (d == '=' || d == '>')) {
            Next(Token::Other, out);
            i += 2;
        } else if ((c == '+' || c == '-' || c == '*' || c == '/') && d == '=') {
            Next(Token::Compound, out);
            i += 2;
        } else {
            // A single '=' is a comparison and falls under Other, so an operand before it is
            // settled as a read.
            Next(c == '('   ? Token::Open
                 : c == ')' ? Token::Close
                 : c == ',' ? Token::Comma
                 : c == ';' ? Token::Semicolon
                            : Token::Other,
                 out);
            ++i;
        }
    }
}

std::size_t SclReader::Quoted(std::string_view text, std::size_t start, std::size_t line, AccessEmitter& out)
{
    const std::size_t close = text.find('"', start + 1);
    // Without a closing quote no name can be read, so the rest of the line counts as one token.
    if (close == std::string_view::npos) {
        Next(Token::Other, out);
        return text.size();
    }
    const std::string_view name = text.substr(start + 1, close - start - 1);
    Cursor after(text, close + 1);
    after.SkipSpace();
    const bool member = after.Eat('.');
    // The emptiness test keeps an unset symbol from matching an empty pair of quotes.
    if (!options_.db59Symbol.empty() && EqualsIgnoringCase(name, options_.db59Symbol)) {
        if (member) {
            return PanelMember(text, after.Position(), line, out);
        }
        // DB59 itself, handed to a block that works in it.
        OperandFound(std::nullopt, line, out, "DB59 handed to a block");
        return close + 1;
    }
    if (member && IsAbsolute(ReadAbsoluteOperand(after))) {
        // An absolute operand of a DB known only by its symbol.
        OperandFound(std::nullopt, line, out, "DB named by a parameter or symbol");
        return after.Position();
    }
    // The quotes stay in name_, unlike in `name`, which is compared with the symbol without them.
    name_.assign(text.substr(start, close + 1 - start));
    Next(Token::Name, out);
    return close + 1;
}

std::size_t SclReader::Word(std::string_view text, std::size_t start, std::size_t line, AccessEmitter& out)
{
    Cursor at(text, start);
    const std::string_view word = at.Word();
    const std::size_t end = at.Position();
    if (at.Peek() == '#') {
        const std::size_t past = PastTypedLiteral(text, end);
        // A typed integer such as INT#10 can thus serve as a constant COUNT, provided
        // IntegerLiteral reads it.
        number_ = IntegerLiteral(text.substr(start, past - start));
        name_.clear();
        Next(Token::Other, out);
        number_.reset();
        return past;
    }
    // DB59 as one word: DB and digits only.
    if (const std::optional<std::int64_t> block =
            StartsWithIgnoringCase(word, "DB") ? s7::DigitsValue(word.substr(2)) : std::nullopt) {
        return Numbered(text, end, *block, line, out);
    }
    Cursor after(text, end);
    after.SkipSpace();
    if (EqualsIgnoringCase(word, "WORD_TO_BLOCK_DB") && after.Peek() == '(') {
        const std::size_t open = after.Position();
        const std::size_t close = MatchingParen(text, open);
        // The argument runs on to another line, so the block number stays unknown; the operand is
        // listed and the rest of the line is skipped.
        if (close == std::string_view::npos) {
            OperandFound(std::nullopt, line, out, "unreadable operand");
            return text.size();
        }
        const std::optional<std::int64_t> block = IntegerLiteral(text.substr(open + 1, close - open - 1));
        Cursor rest(text, close + 1);
        rest.SkipSpace();
        if (!rest.Eat('.')) {
            // The block itself, not an access: listed only when it is DB59.
            if (block == kPanelBlock) {
                OperandFound(std::nullopt, line, out, "DB59 handed to a block");
            } else {
                OtherOperand(out);
            }
            return close + 1;
        }
        if (block) {
            // Numbered expects the position of the '.', which has just been eaten, hence the minus
            // one. In WORD_TO_BLOCK_DB(59).DX[130, 0] the ')' is at 19 and the '.' at 20, so 20 is
            // passed.
            return Numbered(text, rest.Position() - 1, *block, line, out);
        }
        // A block number known only when the program runs.
        ReadAbsoluteOperand(rest);
        OperandFound(std::nullopt, line, out, "block number not constant");
        return std::max(rest.Position(), close + 1);
    }
    if (!options_.db59Symbol.empty() && EqualsIgnoringCase(word, options_.db59Symbol) &&
        after.Peek() == '.') {
        after.Skip();
        return PanelMember(text, after.Position(), line, out);
    }
    if (OneOf(word, kControlOpen)) {
        ++control_;
    } else if (OneOf(word, kControlClose)) {
        // Never below zero: a stray END_IF would otherwise cancel the next IF and make its
        // conditional assignments look unconditional.
        control_ = std::max(0, control_ - 1);
    } else if (EqualsIgnoringCase(word, "REGION")) {
        // The rest of the line is the region's title.
        Next(Token::Other, out);
        return text.size();
    }
    if (OneOf(word, kKeywords)) {
        // Set before Next, because SettleWrite compares name_ with FALSE. The token is Other, so a
        // parenthesis after a keyword opens no call.
        name_ = word;
        Next(Token::Other, out);
        return end;
    }
    if (after.Eat('.') && IsAbsolute(ReadAbsoluteOperand(after))) {
        // A BLOCK_DB parameter or a DB's symbol with an absolute operand:
        // the block is not known here.
        OperandFound(std::nullopt, line, out, "DB named by a parameter or symbol");
        return after.Position();
    }
    name_ = word;
    Next(Token::Name, out);
    return end;
}

// `at` is the position just after the block's number or its parenthesis. For another block the
// operand is only passed over: DB10.DW4 := 1 records no access, and with nothing pending the ':='
// has nothing to settle.
std::size_t SclReader::Numbered(std::string_view text, std::size_t at, std::int64_t block, std::size_t line,
                                AccessEmitter& out)
{
    const bool panel = block == kPanelBlock;
    Cursor c(text, at);
    c.SkipSpace();
    if (!c.Eat('.')) {
        // The block itself (a BLOCK_DB parameter): whoever gets it may work
        // anywhere in it.
        if (panel) {
            OperandFound(std::nullopt, line, out, "DB59 handed to a block");
        } else {
            OtherOperand(out);
        }
        return at;
    }
    if (panel) {
        return PanelMember(text, c.Position(), line, out);
    }
    if (ReadAbsoluteOperand(c).kind == AbsoluteOperand::Kind::None) {
        // The path itself is not needed; reading it moves the cursor so that its parts do not come
        // up again as names.
        ReadMemberPath(c);
    }
    OtherOperand(out);
    return std::max(c.Position(), at);
}

// `at` is the position just after the '.'. The text is tried first as an absolute operand and,
// only when it is none at all, as a member path; each outcome ends in exactly one OperandFound.
std::size_t SclReader::PanelMember(std::string_view text, std::size_t at, std::size_t line,
                                   AccessEmitter& out)
{
    Cursor c(text, at);
    const AbsoluteOperand absolute = ReadAbsoluteOperand(c);
    if (absolute.kind == AbsoluteOperand::Kind::Address) {
        OperandFound(absolute.address, line, out);
    } else if (absolute.kind == AbsoluteOperand::Kind::NotConstant) {
        OperandFound(std::nullopt, line, out, "variable index");
    } else if (absolute.kind != AbsoluteOperand::Kind::None) {
        OperandFound(std::nullopt, line, out, "unreadable operand");
    } else if (const std::optional<MemberPath> path = ReadMemberPath(c)) {
        const std::optional<DataAddress> address = ResolvePanelMember(options_, *path);
        std::optional<s7::DataRange> range;
        // The resolver is asked for a span only when no single address was found and the indices
        // are constant, since a variable index fixes no range.
        if (!address && path->constantIndices && options_.Resolver()) {
            const SymbolResolution resolution = options_.Resolver()(path->text);
            range = resolution.span ? RangeOfSpan(*resolution.span) : std::nullopt;
        }
        // Without an address the reason goes along even when there is a range, because
        // OperandFound uses the range only for a call's actual.
        OperandFound(address, line, out, address ? std::string_view() : UnplacedMemberReason(options_, *path),
                     range);
    } else {
        OperandFound(std::nullopt, line, out, "unreadable operand");
    }
    return std::max(c.Position(), at);
}

} // namespace tavrino::plc
