#include "stl_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "s7/address_syntax.h"
#include "s7/integers.h"
#include "stl_mnemonics.h"
#include "stl_operand.h"

namespace tavrino::plc {

using s7::Cursor;
using s7::DataAddress;
using s7::EqualsIgnoringCase;
using s7::IsLetter;
using s7::IsSpace;
using s7::kPanelBlock;
using s7::ToUpper;
using s7::TrimSpace;

namespace {

using Op = StlOp;
using Kind = StlOperand::Kind;

// What a character may start: a comment or a quote, and what may name a
// block (D of DB, DI, DBX ...; the quote of a symbol; a bracket).
constexpr unsigned kSlashOrQuote = 1;
constexpr unsigned kNamesBlock = 2; // a symbol's quote or a bracket
constexpr unsigned kLetterD = 4;    // perhaps of DB or DI
constexpr auto kCharClass = [] {
    std::array<unsigned char, 256> table{};
    table['/'] = kSlashOrQuote;
    table['\''] = kSlashOrQuote;
    table['"'] = kSlashOrQuote | kNamesBlock;
    table['['] = kNamesBlock;
    table['D'] = kLetterD;
    table['d'] = kLetterD;
    return table;
}();

// DB or DI in any case: a D alone (MD 10, LD 4) names no block.
bool HoldsDbOrDi(std::string_view text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (ToUpper(text[i]) == 'D' && (ToUpper(text[i + 1]) == 'B' || ToUpper(text[i + 1]) == 'I')) {
            return true;
        }
    }
    return false;
}

// The statement without the ';' and blanks that end it, and the blanks
// before it.
std::string_view WithoutEnd(std::string_view text)
{
    text = TrimSpace(text);
    while (!text.empty() && text.back() == ';') {
        text = TrimSpace(text.substr(0, text.size() - 1));
    }
    return text;
}

// The statement without its comment, its ';' and the blanks around it.
std::string_view WithoutComment(std::string_view text)
{
    // Most lines hold no quote before their comment: look for the quotes
    // only when there is a comment.
    const auto comment = [&text](std::size_t from) {
        while (from < text.size()) {
            const void* slash = std::memchr(text.data() + from, '/', text.size() - from);
            if (slash == nullptr) {
                break;
            }
            const auto at = static_cast<std::size_t>(static_cast<const char*>(slash) - text.data());
            if (at + 1 < text.size() && text[at + 1] == '/') {
                return at;
            }
            from = at + 1;
        }
        return std::string_view::npos;
    };
    for (std::size_t slash = comment(0); slash != std::string_view::npos; slash = comment(slash + 1)) {
        char quote = 0;
        for (std::size_t i = 0; i < slash; ++i) {
            if (quote != 0) {
                quote = text[i] == quote ? 0 : quote;
            } else if (text[i] == '\'' || text[i] == '"') {
                quote = text[i];
            }
        }
        if (quote == 0) {
            text = text.substr(0, slash);
            break;
        }
    }
    return WithoutEnd(text);
}

// A jump label at the start of the statement: a name and a ':' that starts
// no ':='. Empty when there is none; the cursor moves past it.
std::string_view Label(Cursor& cursor)
{
    cursor.SkipSpace();
    if (!IsLetter(cursor.Peek()) && cursor.Peek() != '_') {
        return {};
    }
    const std::size_t start = cursor.Position();
    const std::string_view name = cursor.Word();
    Cursor at = cursor;
    if (IsSpace(at.Peek())) {
        at.SkipSpace();
    }
    if (at.Peek() != ':' || at.Peek(1) == '=') {
        cursor.SetPosition(start);
        return {};
    }
    at.Skip();
    cursor = at;
    return name;
}

// The operand from `start` to a comment, without the ';' and blanks that
// end it. `mightNameBlock` tells whether it holds DB or DI (DB59, DBX, DIW
// ...), a double quote (a symbol) or a bracket: without one it reaches no
// DB, and most operands hold none.
std::string_view OperandText(std::string_view text, std::size_t start, bool& mightNameBlock)
{
    // A pass without branches first; the comment is looked for only where
    // there may be one.
    unsigned holds = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        holds |= kCharClass[static_cast<unsigned char>(text[i])];
    }
    std::string_view operand = text.substr(std::min(start, text.size()));
    if ((holds & kSlashOrQuote) != 0) {
        operand = WithoutComment(operand);
        holds = 0;
        for (const char c : operand) {
            holds |= kCharClass[static_cast<unsigned char>(c)];
        }
    } else {
        operand = WithoutEnd(operand);
    }
    mightNameBlock = (holds & kNamesBlock) != 0 || ((holds & kLetterD) != 0 && HoldsDbOrDi(operand));
    return operand;
}

// Splits the text at the commas outside brackets, parentheses and quotes.
template <typename Visit> void ForEachItem(std::string_view text, Visit visit)
{
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[' || c == '(') {
            ++depth;
        } else if ((c == ']' || c == ')') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            visit(TrimSpace(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    visit(TrimSpace(text.substr(start)));
}

// An operand that the statement cannot use as it stands may still reach
// DB59: when it names it, or when it goes through a register that may hold
// it.
bool MightReachPanel(const StlOperand& operand, const StlRegisters& registers)
{
    return operand.namesPanel ||
           ((operand.viaRegister || operand.kind == Kind::Short) && !registers.Of(operand.reg).HoldsOther());
}

} // namespace

void StlReader::StartBlock()
{
    registers_.StartBlock();
    inCall_ = false;
}

bool StlReader::LooksLikeStatement(std::string_view text)
{
    const std::string_view statement = WithoutComment(text);
    Cursor c(statement);
    Label(c);
    const std::string_view token = ReadMnemonic(c);
    const std::optional<Op> op = FindMnemonic(token);
    if (!op) {
        return false;
    }
    if (!c.AtEnd() && !IsSpace(c.Peek()) && token.back() != '(' && token != "=") {
        return false;
    }
    return *op == Op::Call || statement.find(":=") == std::string_view::npos;
}

void StlReader::Line(std::string_view text, std::size_t line, AccessEmitter& out)
{
    if (inCall_) {
        // The parameters of a CALL: "NAME := actual" lines, in parentheses
        // in a source, without them as the block editor writes them.
        const std::string_view statement = WithoutComment(text);
        if (statement.empty()) {
            return;
        }
        Cursor c(statement);
        c.Eat('(');
        c.SkipSpace();
        bool parameter = c.Peek() == ')';
        if (!parameter) {
            if (c.Peek() == '"') {
                const std::size_t close = statement.find('"', c.Position() + 1);
                c.SetPosition(close == std::string_view::npos ? statement.size() : close + 1);
            } else {
                c.Word();
            }
            c.SkipSpace();
            parameter = c.Peek() == ':' && c.Peek(1) == '=';
        }
        if (parameter) {
            Parameters(statement, line, out);
            return;
        }
        EndCall(out);
    }
    Statement(text, line, out);
}

// Every line of STL comes here: it is read from left to right once, the
// blanks, the label and the mnemonic, and only the operand is looked at
// whole.
void StlReader::Statement(std::string_view text, std::size_t line, AccessEmitter& out)
{
    Cursor c(text);
    const auto atEnd = [&c] { return c.AtEnd() || (c.Peek() == '/' && c.Peek(1) == '/'); };
    c.SkipSpace();
    if (atEnd()) {
        return;
    }
    // A label, or the mnemonic when it is a word: read once.
    std::string_view label;
    std::string_view token;
    if (IsLetter(c.Peek()) || c.Peek() == '_') {
        const std::size_t start = c.Position();
        const std::string_view word = c.Word();
        const std::size_t end = c.Position();
        c.SkipSpace();
        if (c.Peek() == ':' && c.Peek(1) != '=') {
            label = word;
            c.Skip();
            c.SkipSpace();
        } else if (end < text.size() && MnemonicGoesOn(word, text[end])) {
            // The nesting mnemonics U( ... and RND+, RND-.
            token = text.substr(start, end + 1 - start);
            c.SetPosition(end + 1);
            c.SkipSpace();
        } else {
            token = word;
        }
    }
    registers_.StatementStarts(label);
    if (token.empty()) {
        if (atEnd()) {
            return;
        }
        token = ReadMnemonic(c);
    }
    const std::optional<Op> op = FindMnemonic(token);
    bool mightNameBlock = false;
    const std::string_view operandText = OperandText(text, c.Position(), mightNameBlock);
    if (registers_.InJumpList() && !(op == Op::JumpAlways && label.empty())) {
        registers_.LeaveJumpList();
    }
    StlRegisters& now = registers_.Now();
    if (!op) {
        // Not STL: listed when it might reach DB59.
        const std::string_view statement = WithoutComment(text);
        if (NamesPanelBlock(statement, options_.db59Symbol) ||
            (HoldsShortOperand(statement, s7::BlockRegister::Db) && !now.db.HoldsOther()) ||
            (HoldsShortOperand(statement, s7::BlockRegister::Di) && !now.di.HoldsOther())) {
            out.Unresolved(line);
        }
        return;
    }
    switch (*op) {
    case Op::Call:
        Call(operandText, line, out);
        return;
    case Op::CallPlain:
        now.db = {};
        return;
    case Op::Swap:
        std::swap(now.db, now.di);
        return;
    case Op::Jump:
        registers_.Jump(operandText);
        return;
    case Op::JumpAlways:
        registers_.JumpAlways(operandText);
        return;
    case Op::JumpList:
        registers_.JumpList(operandText);
        return;
    case Op::EndAlways:
        registers_.Leave();
        return;
    default:
        break;
    }
    // An operand that reaches a DB names one (DB, DI, DBX ...), its symbol
    // or brackets; most lines hold none of them. AUF may open a parameter.
    if (*op != Op::Open && !mightNameBlock) {
        return;
    }
    const StlOperand operand = ReadStlOperand(operandText, options_.db59Symbol);
    EmitPointerRead(operand, now, line, out);
    if (*op == Op::Open) {
        StlRegister& reg = now.Of(operand.reg);
        switch (operand.kind) {
        case Kind::Block:
            reg = {true, *operand.block};
            break;
        case Kind::OtherBlock:
            reg = {};
            break;
        default:
            // Not a block: the register may now hold any, DB59 too.
            out.Unresolved(line);
            reg = {};
            break;
        }
        return;
    }
    const OperandUse use{.kind = AccessOf(*op),
                         .assignment = *op == Op::Assign,
                         .memory = TakesMemoryOperand(*op),
                         .fits = Fits(*op, operand.address.width),
                         .opensBlock = true};
    EmitAccess(operand, use, now, line, out);
}

void StlReader::EmitAccess(const StlOperand& operand, const OperandUse& use, StlRegisters& registers,
                           std::size_t line, AccessEmitter& out)
{
    switch (operand.kind) {
    case Kind::None:
    case Kind::Other:
    case Kind::OtherBlock:
        return;
    case Kind::Full:
        if (!use.fits) {
            if (operand.block == kPanelBlock) {
                out.Unresolved(line);
            }
            return;
        }
        if (!operand.block) {
            out.Unresolved(line);
        } else if (*operand.block == kPanelBlock) {
            out.Emit(line, use.kind, operand.address, use.assignment);
        }
        if (use.opensBlock) {
            registers.db = operand.block ? StlRegister{true, *operand.block} : StlRegister{};
        }
        return;
    case Kind::Short:
        if (!use.fits) {
            if (MightReachPanel(operand, registers)) {
                out.Unresolved(line);
            }
            return;
        }
        EmitViaRegister(registers.Of(operand.reg), operand.address, use.kind, use.assignment, line, out);
        return;
    case Kind::Indirect:
        if (!registers.Of(operand.reg).HoldsOther()) {
            out.Unresolved(line);
        }
        return;
    case Kind::CrossArea:
        if (use.memory && (!registers.db.HoldsOther() || !registers.di.HoldsOther())) {
            out.Unresolved(line);
        }
        return;
    case Kind::Block:
        if (operand.block == kPanelBlock) {
            out.Unresolved(line);
        }
        return;
    case Kind::Symbol:
        if (!use.memory) {
            out.Unresolved(line);
            return;
        }
        out.Emit(line, use.kind, ResolvePanelMember(options_, *operand.path), use.assignment);
        return;
    case Kind::Malformed:
        if (MightReachPanel(operand, registers)) {
            out.Unresolved(line);
        }
        return;
    }
}

void StlReader::EmitViaRegister(const StlRegister& reg, const DataAddress& address, AccessKind kind,
                                bool assignment, std::size_t line, AccessEmitter& out)
{
    if (reg.HoldsPanel()) {
        out.Emit(line, kind, address, assignment);
    } else if (!reg.known) {
        out.Unresolved(line);
    }
}

void StlReader::EmitPointerRead(const StlOperand& operand, const StlRegisters& registers, std::size_t line,
                                AccessEmitter& out)
{
    if (!operand.pointerInDb) {
        return;
    }
    if (operand.pointerBlock) {
        if (*operand.pointerBlock == kPanelBlock) {
            out.Emit(line, AccessKind::Read, operand.pointerAddress);
        }
        return;
    }
    EmitViaRegister(registers.Of(operand.pointerReg), operand.pointerAddress, AccessKind::Read, false, line,
                    out);
}

void StlReader::Call(std::string_view operand, std::size_t line, AccessEmitter& out)
{
    // CALL block [, instance] [( parameters )]
    std::size_t open = std::string_view::npos;
    char quote = 0;
    for (std::size_t i = 0; i < operand.size(); ++i) {
        if (quote != 0) {
            quote = operand[i] == quote ? 0 : quote;
        } else if (operand[i] == '"' || operand[i] == '\'') {
            quote = operand[i];
        } else if (operand[i] == '(') {
            open = i;
            break;
        }
    }
    const std::string_view head = operand.substr(0, open);
    const std::size_t comma = head.find(',');
    if (comma != std::string_view::npos) {
        const StlOperand instance = ReadStlOperand(head.substr(comma + 1), options_.db59Symbol);
        if ((instance.kind == Kind::Block && instance.block == kPanelBlock) || instance.namesPanel) {
            // The FB works in DB59, where we cannot see.
            out.Unresolved(line, "DB59 handed to a block");
        }
    }
    // A CALL whose parameters went on until this one.
    EndCall(out);
    call_.Start(head.substr(0, comma), options_);
    if (call_.Copy() != nullptr && call_.Copy()->counted) {
        // Its COUNT may come after the elements it counts.
        held_.Hold();
    }
    callState_ = registers_.Now();
    // The called block leaves its own DB open.
    registers_.Now().db = {};
    inCall_ = true;
    if (open != std::string_view::npos) {
        Parameters(operand.substr(open), line, out);
    }
}

void StlReader::EndCall(AccessEmitter& out)
{
    inCall_ = false;
    call_.Finish(held_, out);
}

void StlReader::Flush(AccessEmitter& out)
{
    EndCall(out);
}

void StlReader::Parameters(std::string_view text, std::size_t line, AccessEmitter& out)
{
    text = TrimSpace(text);
    if (!text.empty() && text.front() == '(') {
        text = TrimSpace(text.substr(1));
    }
    // The closing parenthesis ends the list; one inside brackets or quotes
    // does not.
    bool ends = false;
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '(') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (c == ')') {
            if (depth == 0) {
                text = text.substr(0, i);
                ends = true;
                break;
            }
            --depth;
        }
    }
    ForEachItem(text, [&](std::string_view item) {
        const std::size_t assign = item.find(":=");
        if (assign != std::string_view::npos) {
            Parameter(TrimSpace(item.substr(0, assign)), TrimSpace(item.substr(assign + 2)), line, out);
        }
    });
    if (ends) {
        EndCall(out);
    }
}

namespace {

// An ANY pointer with its type and count (P#DB59.DBX 262.0 BYTE 32), not a
// pointer to one address (P#DB59.DBX 0.0): its last word is a number, and
// two come before it.
bool IsAnyPointer(std::string_view text)
{
    if (!s7::StartsWithIgnoringCase(text, "P#")) {
        return false;
    }
    int words = 0;
    std::string_view last;
    for (Cursor c(text); !c.AtEnd();) {
        c.SkipSpace();
        const std::size_t start = c.Position();
        while (!c.AtEnd() && !IsSpace(c.Peek())) {
            c.Skip();
        }
        if (c.Position() > start) {
            ++words;
            last = text.substr(start, c.Position() - start);
        }
    }
    return words >= 3 && last.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

void StlReader::Parameter(std::string_view name, std::string_view actualText, std::size_t line,
                          AccessEmitter& out)
{
    const AccessKind kind = call_.KindOf(name);
    const CopyRole role = call_.RoleOf(name);
    const BlockCopy* copy = call_.Copy();
    AccessEmitter& into = held_.Into(out);
    if (role == CopyRole::Count) {
        call_.SetCount(s7::IntegerLiteral(actualText));
    }
    const bool chosenByIndex = copy != nullptr && copy->indexed && role != CopyRole::Other &&
                               role != CopyRole::Count && role != CopyRole::Index;
    if (s7::StartsWithIgnoringCase(actualText, "P#")) {
        // A pointer: the block works on the data it points to.
        const std::optional<s7::AddressParse> pointer = s7::ParseDataBlockAddress(actualText);
        if (!pointer || pointer->otherArea) {
            return;
        }
        if (!pointer->Accepted()) {
            Cursor c(actualText, 2);
            c.SkipSpace();
            const std::string_view area = c.Letters();
            const bool db = EqualsIgnoringCase(area, "DBX");
            if (db || EqualsIgnoringCase(area, "DIX")) {
                // P#DBX 0.0 BYTE 10: in whichever block the register holds.
                if (!callState_.Of(db ? s7::BlockRegister::Db : s7::BlockRegister::Di).HoldsOther()) {
                    into.Unresolved(line, "pointer into the open DB");
                }
            } else if (NamesPanelBlock(actualText, options_.db59Symbol)) {
                // P#DB59.DBX 0.0: the block works from there, how far is
                // not known.
                into.Unresolved(line, IsAnyPointer(actualText) ? "unreadable pointer"
                                                               : "pointer handed to a block");
            }
            return;
        }
        if (!IsAnyPointer(actualText)) {
            into.Unresolved(line, "pointer handed to a block");
        } else if (chosenByIndex) {
            into.Unresolved(line, "elements chosen by SRC_INDEX and DEST_INDEX");
        } else if (pointer->range) {
            into.EmitRange(line, kind, *pointer->range);
        } else {
            into.Emit(line, kind, pointer->address);
        }
        return;
    }
    const StlOperand actual = ReadStlOperand(actualText, options_.db59Symbol);
    EmitPointerRead(actual, callState_, line, into);
    // The element of DB59 that a counted copy repeats COUNT times.
    const bool counted = copy != nullptr && copy->counted && !copy->indexed &&
                         (role == CopyRole::Destination || (role == CopyRole::Source && !copy->fills));
    std::optional<s7::DataAddress> element;
    if (actual.kind == Kind::Full && actual.block == kPanelBlock) {
        element = actual.address;
    } else if (actual.kind == Kind::Short && callState_.Of(actual.reg).HoldsPanel()) {
        element = actual.address;
    }
    switch (actual.kind) {
    case Kind::Symbol: {
        if (!actual.path) {
            break;
        }
        if (!actual.path->constantIndices || !options_.resolver) {
            into.Unresolved(line, UnplacedMemberReason(options_, *actual.path));
            return;
        }
        const SymbolResolution resolution = options_.resolver(actual.path->text);
        if (resolution.address) {
            element = ResolvePanelMember(options_, *actual.path);
        } else if (const std::optional<s7::DataRange> range =
                       resolution.span ? RangeOfSpan(*resolution.span) : std::nullopt) {
            // A whole ARRAY or STRUCT: the block works on all of it.
            if (chosenByIndex) {
                into.Unresolved(line, "elements chosen by SRC_INDEX and DEST_INDEX");
            } else {
                into.EmitRange(line, kind, *range);
            }
            return;
        }
        if (!element) {
            into.Unresolved(line, UnplacedMemberReason(options_, *actual.path));
            return;
        }
        break;
    }
    case Kind::Block:
        if (actual.block == kPanelBlock) {
            into.Unresolved(line, "DB59 handed to a block");
        }
        return;
    default:
        break;
    }
    if (element && chosenByIndex) {
        into.Unresolved(line, "elements chosen by SRC_INDEX and DEST_INDEX");
    } else if (element && counted) {
        call_.AddElement(held_, out, line, kind, *element);
    } else if (element) {
        into.Emit(line, kind, element);
    } else {
        // An actual is used whole, whatever its width, and opens nothing.
        EmitAccess(actual, {.kind = kind}, callState_, line, into);
    }
}

} // namespace tavrino::plc
