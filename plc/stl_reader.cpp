#include "stl_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// The classes of kCharClass that the characters of `text` hold, looked up
// one by one: for a text shorter than a word, or one seldom read.
unsigned ClassesOneByOne(std::string_view text)
{
    unsigned holds = 0;
    for (const char c : text) {
        holds |= kCharClass[static_cast<unsigned char>(c)];
    }
    return holds;
}

// The classes of kCharClass that the characters of `text` hold: every
// operand is looked through, eight characters at a time. A byte of a word
// XOR the character sought is zero where that character stands, and
// (x - 0x01..) & ~x & 0x80.. is not zero exactly when a byte of x is. A
// text of eight or more ends with the eight characters before its end,
// read again in part, which changes nothing in what it holds.
unsigned ClassesIn(std::string_view text)
{
    if (text.size() < 8) {
        return ClassesOneByOne(text);
    }
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const auto zero = [](std::uint64_t x) { return (x - kOnes) & ~x; };
    std::uint64_t slashOrQuote = 0;
    std::uint64_t namesBlock = 0;
    std::uint64_t letterD = 0;
    const auto scan = [&](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        const std::uint64_t quote = zero(word ^ (kOnes * '"'));
        // ' and / are the bytes that are / with bit 3 set, D and d those
        // that are d with the bit of lower case set.
        slashOrQuote |= quote | zero((word | (kOnes * 0x08)) ^ (kOnes * '/'));
        namesBlock |= quote | zero(word ^ (kOnes * '['));
        letterD |= zero((word | (kOnes * 0x20)) ^ (kOnes * 'd'));
    };
    scan(0);
    for (std::size_t at = 8; at + 8 < text.size(); at += 8) {
        scan(at);
    }
    scan(text.size() - 8);
    return ((slashOrQuote & kHigh) != 0 ? kSlashOrQuote : 0) | ((namesBlock & kHigh) != 0 ? kNamesBlock : 0) |
           ((letterD & kHigh) != 0 ? kLetterD : 0);
}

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
    return s7::TrimStatementEnd(text);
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
    // What it holds first; the comment is looked for only where there may
    // be one.
    std::string_view operand = text.substr(std::min(start, text.size()));
    unsigned holds = ClassesIn(operand);
    if ((holds & kSlashOrQuote) != 0) {
        operand = WithoutComment(operand);
        holds = ClassesOneByOne(operand);
    } else {
        operand = s7::TrimStatementEnd(operand);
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

// True unless the operand surely is no fully qualified one (DB59.DBX 1.0,
// "Symbol".DBW 2, DB 59 . Member): no point after DB and a number, or after
// a quote. DBX 130.0 and [AR1,P#0.0] have their point after other letters.
bool MayBeFullyQualified(std::string_view operand)
{
    for (std::size_t point = operand.find('.'); point != std::string_view::npos;
         point = operand.find('.', point + 1)) {
        std::size_t i = point;
        while (i > 0 && IsSpace(operand[i - 1])) {
            --i;
        }
        if (i > 0 && operand[i - 1] == '"') {
            return true;
        }
        const std::size_t digits = i;
        while (i > 0 && s7::IsDigit(operand[i - 1])) {
            --i;
        }
        if (i == digits) {
            continue;
        }
        while (i > 0 && IsSpace(operand[i - 1])) {
            --i;
        }
        if (i >= 2 && ToUpper(operand[i - 2]) == 'D' && ToUpper(operand[i - 1]) == 'B') {
            return true;
        }
    }
    return false;
}

// True when the operand goes through a register (DBW 79, DIX [AR1,P#0.0],
// W [AR1,P#0.0], [AR2,P#0.1]): what it gives waits for the registers, and
// is not read before.
bool SurelyThroughRegister(std::string_view operand)
{
    Cursor c(operand);
    c.SkipSpace();
    c.Eat('%');
    if (c.Peek() == '[') {
        return true;
    }
    const std::string_view letters = c.Letters();
    if (s7::DataBlockAreaNamed(letters)) {
        return true;
    }
    if (letters.size() == 1 && s7::WidthOfSizeLetter(letters[0]) && ToUpper(letters[0]) != 'X') {
        c.SkipSpace();
        return c.Peek() == '[';
    }
    return false;
}

// A block holds a few thousand statements at most. Beyond these, the rest
// is read as it comes with every register unknown at each label, and the
// assignments of the block are not told exclusive: memory stays flat
// however long a block is.
constexpr std::size_t kKeptStatements = std::size_t{1} << 16;
constexpr std::size_t kKeptText = std::size_t{4} << 20;
constexpr std::size_t kHeldAccesses = std::size_t{1} << 16;
// The work of telling assignments exclusive, in runs visited per block.
constexpr std::size_t kReachWork = std::size_t{20} << 20;

constexpr std::string_view kWidthDoesNotFit = "width does not fit the instruction";

// The address registers' mnemonics among the "other" ones: TAR (German) and
// CAR (English) exchange AR1 and AR2, +AR1 and +AR2 add to one.
bool IsWord(std::string_view token, std::string_view word)
{
    return EqualsIgnoringCase(token, word);
}

} // namespace

StlReader::StlReader(const ReaderOptions& options)
    : options_(options), hold_([this](const Access& access) {
          held_.push_back(access);
          heldAt_.push_back(at_);
      }),
      drop_([](const Access&) {})
{}

void StlReader::StartBlock()
{
    now_ = {};
    inCall_ = false;
    callState_ = {};
    mode_ = Mode::Straight;
    inJumpList_ = false;
    accuPointer_.clear();
    kept_.clear();
    text_.clear();
    graph_.Clear();
    held_.clear();
    heldAt_.clear();
    replayFrom_ = SIZE_MAX;
    at_ = kStraight;
    exclusiveLost_ = false;
}

void StlReader::Flush(AccessEmitter& out)
{
    if (mode_ == Mode::Keeping) {
        Replay(false);
    }
    // What a CALL still holds.
    EndCall(hold_);
    Release(out, !exclusiveLost_ && mode_ != Mode::TooLong);
    StartBlock();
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

bool StlReader::CallLine(std::string_view text, std::size_t line, AccessEmitter& out)
{
    // The parameters of a CALL: "NAME := actual" lines, in parentheses
    // in a source, without them as the block editor writes them.
    const std::string_view statement = WithoutComment(text);
    if (statement.empty()) {
        return true;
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
        Take({.text = statement, .form = Form::Parameters}, {}, StlFlow::Next, {}, false, line, out);
        return true;
    }
    // Kept, the CALL is read again with its registers, and ends there.
    EndCall(mode_ == Mode::Keeping ? drop_ : hold_);
    return false;
}

// Every line of STL comes here: it is read from left to right once, the
// blanks, the label and the mnemonic, and only the operand is looked at
// whole.
void StlReader::Statement(std::string_view text, std::size_t line, AccessEmitter& out, std::size_t firstWord)
{
    Cursor c(text);
    const auto atEnd = [&c] { return c.AtEnd() || (c.Peek() == '/' && c.Peek(1) == '/'); };
    if (IsSpace(c.Peek())) {
        c.SkipSpace();
    }
    if (atEnd()) {
        return;
    }
    // A label, or the mnemonic when it is a word: read once.
    std::string_view label;
    std::string_view token;
    if (IsLetter(c.Peek()) || c.Peek() == '_') {
        const std::size_t start = c.Position();
        std::string_view word;
        if (firstWord != kWordUnread && start == 0) {
            // Read by the caller already.
            word = text.substr(0, firstWord);
            c.Skip(firstWord);
        } else {
            word = c.Word();
        }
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
    if (token.empty()) {
        if (atEnd()) {
            if (!label.empty()) {
                // A label alone on its line still joins the ways to it, and
                // ends a jump list.
                inJumpList_ = false;
                accuPointer_.clear();
                Take({.text = {}, .form = Form::Stl}, label, StlFlow::Next, {}, false, line, out);
            }
            return;
        }
        token = ReadMnemonic(c);
    }
    const std::optional<Op> op = FindMnemonic(token);
    bool mightNameBlock = false;
    const std::string_view operandText = OperandText(text, c.Position(), mightNameBlock);

    // The jumps of a jump list are the unlabelled SPA/JU lines after it.
    StlFlow flow = StlFlow::Next;
    if (op == Op::Jump) {
        flow = StlFlow::Jump;
    } else if (op == Op::JumpAlways) {
        flow = inJumpList_ && label.empty() ? StlFlow::ListEntry : StlFlow::Always;
    } else if (op == Op::JumpList) {
        flow = StlFlow::List;
    } else if (op == Op::EndAlways) {
        flow = StlFlow::End;
    }
    inJumpList_ = flow == StlFlow::List || flow == StlFlow::ListEntry;

    // ACCU1 holds the pointer of an L P#... down to the next statement that
    // loads or computes; T leaves it.
    std::string_view operand = operandText;
    if (op == Op::LoadAddress && operandText.empty() && label.empty()) {
        operand = accuPointer_;
    }
    if (!label.empty() || (op != Op::Transfer && op != Op::LoadAddress)) {
        accuPointer_.clear();
    }
    if (op == Op::Load && operandText.size() > 2 && ToUpper(operandText[0]) == 'P' && operandText[1] == '#') {
        accuPointer_ = operandText;
    }

    if (!op) {
        // Not STL: listed when it might reach DB59.
        const std::string_view statement = WithoutComment(text);
        const bool relevant = NamesPanelBlock(statement, options_.db59Symbol) ||
                              HoldsShortOperand(statement, s7::BlockRegister::Db) ||
                              HoldsShortOperand(statement, s7::BlockRegister::Di);
        if (relevant || !label.empty()) {
            Take({.text = relevant ? statement : std::string_view(), .form = Form::NotStl}, label, flow, {},
                 false, line, out);
        }
        return;
    }
    Step step{.text = operand, .form = Form::Stl, .op = *op};
    if (*op == Op::Assign || (*op == Op::SetReset && IsWord(token, "S"))) {
        step.sets = true;
    }
    if (*op == Op::LoadAddress) {
        step.address = token.back() == '2' ? AddressOp::Load2 : AddressOp::Load1;
    } else if (*op == Op::TransferAddress) {
        step.address = token.back() == '2' ? AddressOp::Transfer2 : AddressOp::Transfer1;
    } else if (*op == Op::Other) {
        if (IsWord(token, "TAR") || IsWord(token, "CAR")) {
            step.address = AddressOp::Exchange;
        } else if (IsWord(token, "+AR1")) {
            step.address = AddressOp::Add1;
        } else if (IsWord(token, "+AR2")) {
            step.address = AddressOp::Add2;
        }
    }
    // What may change a register: an open, a swap, a call, the address
    // registers, and a fully qualified operand.
    const bool changesRegisters = *op == Op::Open || *op == Op::Swap || *op == Op::Call ||
                                  *op == Op::CallPlain || step.address != AddressOp::None ||
                                  (mightNameBlock && MayBeFullyQualified(operand));
    // An operand that reaches a DB names one (DB, DI, DBX ...), its symbol
    // or brackets; most lines hold none of them. AUF may open a parameter.
    if (!changesRegisters && !mightNameBlock && flow == StlFlow::Next && label.empty()) {
        return;
    }
    Take(step, label, flow, operandText, changesRegisters, line, out);
}

void StlReader::Take(const Step& step, std::string_view label, StlFlow flow, std::string_view target,
                     bool changesRegisters, std::size_t line, AccessEmitter& out)
{
    if (mode_ == Mode::Straight && (!label.empty() || flow != StlFlow::Next)) {
        // From here on, ways may meet.
        mode_ = Mode::Keeping;
        entry_ = now_;
    }
    if (mode_ == Mode::Keeping &&
        (kept_.size() >= kKeptStatements || text_.size() + step.text.size() > kKeptText)) {
        // Read what is kept as if every label could also be reached from
        // the rest, and go on from the state after it.
        Replay(true);
        Release(out, false);
        exclusiveLost_ = true;
        mode_ = Mode::TooLong;
        kept_.clear();
        text_.clear();
        graph_.Clear();
    }
    if (mode_ != Mode::Keeping) {
        if (mode_ == Mode::TooLong && !label.empty()) {
            now_ = StlRegisters::Unknown(StlUnknown::LongBlock);
        }
        at_ = kStraight;
        Run(step, line, hold_);
        if (held_.size() >= kHeldAccesses) {
            Release(out, false);
            exclusiveLost_ = true;
        }
        return;
    }
    // Built in place: the statement may still turn out not to be kept.
    Kept& kept = kept_.emplace_back();
    kept.line = line;
    kept.text = static_cast<std::uint32_t>(text_.size());
    kept.size = static_cast<std::uint32_t>(step.text.size());
    kept.form = step.form;
    kept.op = step.op;
    kept.address = step.address;
    kept.sets = step.sets;
    kept.changesRegisters = changesRegisters;
    // What does not depend on the registers is read now, once; the
    // statement keeps only what it does to the DB and DI registers.
    if (step.form == Form::Stl && (step.op == Op::Open || !step.text.empty()) && step.op != Op::Call &&
        step.op != Op::CallPlain && step.op != Op::Swap && flow == StlFlow::Next &&
        !SurelyThroughRegister(step.text)) {
        const StlOperand operand = ReadStlOperand(step.text, options_.db59Symbol);
        if (IndependentOfRegisters(operand)) {
            constexpr StlRegister kUntouched = StlRegister::Holding(-1);
            now_.db = kUntouched;
            now_.di = kUntouched;
            at_ = static_cast<std::uint32_t>(kept_.size() - 1);
            const std::size_t heldBefore = held_.size();
            RunOperand(step, operand, line, hold_);
            at_ = kStraight;
            kept.done = true;
            kept.setsDb = !(now_.db == kUntouched);
            kept.setsDi = !(now_.di == kUntouched);
            kept.db = now_.db;
            kept.di = now_.di;
            kept.changesRegisters = kept.setsDb || kept.setsDi || step.address != AddressOp::None;
            // Done with, and nothing for the flow: not kept, unless an
            // assignment needs its place in the graph.
            const bool assigns = held_.size() > heldBefore && held_.back().assignment;
            if (!kept.changesRegisters && !assigns && label.empty() && flow == StlFlow::Next) {
                kept_.pop_back();
                return;
            }
        }
    }
    if (!kept.done || kept.changesRegisters || !label.empty() || flow != StlFlow::Next) {
        text_ += step.text;
    } else {
        kept.size = 0;
    }
    graph_.Add(label, flow, target);
    // A CALL and its parameters are read now for where the parameters end;
    // their accesses wait for the registers.
    if (step.form == Form::Parameters) {
        Parameters(step.text, line, drop_);
    } else if (step.form == Form::Stl && step.op == Op::Call) {
        Call(step.text, line, drop_);
    }
}

StlReader::Step StlReader::KeptStep(const Kept& kept) const
{
    return {.text = std::string_view(text_).substr(kept.text, kept.size),
            .form = kept.form,
            .op = kept.op,
            .address = kept.address,
            .sets = kept.sets};
}

void StlReader::Replay(bool labelsOpen)
{
    const bool inCall = inCall_;
    // The CALLs read when kept, and run for the registers, hand on nothing.
    EndCall(drop_);
    graph_.Solve(entry_, labelsOpen, [this](std::size_t first, std::size_t last, StlRegisters& state) {
        now_ = state;
        for (std::size_t i = first; i <= last; ++i) {
            if (kept_[i].changesRegisters) {
                RunKept(kept_[i], drop_);
            }
        }
        state = now_;
    });
    EndCall(drop_);
    replayFrom_ = held_.size();
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (inCall_ && kept_[i].form != Form::Parameters) {
            EndCall(hold_);
        }
        if (const StlRegisters* state = graph_.StateAt(i)) {
            // Code that no way reaches: assume nothing.
            now_ = state->reachable ? *state : StlRegisters::Unknown(StlUnknown::Unreached);
        }
        at_ = static_cast<std::uint32_t>(i);
        RunKept(kept_[i], hold_);
    }
    if (inCall_) {
        EndCall(hold_);
    }
    at_ = kStraight;
    inCall_ = inCall;
}

void StlReader::RunKept(const Kept& kept, AccessEmitter& out)
{
    if (!kept.done) {
        Run(KeptStep(kept), kept.line, out);
        return;
    }
    if (kept.setsDb) {
        now_.db = kept.db;
    }
    if (kept.setsDi) {
        now_.di = kept.di;
    }
    RunAddressOp(KeptStep(kept));
}

void StlReader::Run(const Step& step, std::size_t line, AccessEmitter& out)
{
    StlRegisters& now = now_;
    if (step.form == Form::Parameters) {
        Parameters(step.text, line, out);
        return;
    }
    if (step.form == Form::NotStl) {
        if (NamesPanelBlock(step.text, options_.db59Symbol)) {
            out.Unresolved(line, "line names DB59 but is not STL");
        } else if ((HoldsShortOperand(step.text, s7::BlockRegister::Db) && !now.db.HoldsOther()) ||
                   (HoldsShortOperand(step.text, s7::BlockRegister::Di) && !now.di.HoldsOther())) {
            out.Unresolved(line, "line with a DB operand is not STL");
        }
        return;
    }
    switch (step.op) {
    case Op::Call:
        Call(step.text, line, out);
        now.ar1 = {};
        now.ar2 = {};
        return;
    case Op::CallPlain:
        now.db = StlRegister::Unknown(StlUnknown::Call);
        now.ar1 = {};
        now.ar2 = {};
        return;
    case Op::Swap:
        std::swap(now.db, now.di);
        return;
    case Op::Jump:
    case Op::JumpAlways:
    case Op::JumpList:
    case Op::EndAlways:
        return;
    default:
        break;
    }
    if (step.op == Op::Open || !step.text.empty()) {
        RunOperand(step, ReadStlOperand(step.text, options_.db59Symbol), line, out);
    }
    RunAddressOp(step);
}

// True when what a statement's operand gives does not depend on the
// registers: a fully qualified operand, a block, a member, another area.
bool StlReader::IndependentOfRegisters(const StlOperand& operand)
{
    if (operand.pointerInDb && !operand.pointerBlock) {
        return false;
    }
    switch (operand.kind) {
    case Kind::Short:
    case Kind::Indirect:
    case Kind::CrossArea:
    case Kind::Malformed:
        return false;
    default:
        return true;
    }
}

void StlReader::RunOperand(const Step& step, const StlOperand& operand, std::size_t line, AccessEmitter& out)
{
    StlRegisters& now = now_;
    const std::size_t heldBefore = held_.size();
    EmitPointerRead(operand, now, line, out);
    if (step.op == Op::Open) {
        StlRegister& reg = now.Of(operand.reg);
        switch (operand.kind) {
        case Kind::Block:
            reg = StlRegister::Holding(*operand.block);
            break;
        case Kind::OtherBlock:
            reg = StlRegister::Unknown(step.text.find('[') != std::string_view::npos
                                           ? StlUnknown::IndirectOpen
                                           : StlUnknown::ParameterOpen);
            break;
        default:
            // Not a block: the register may now hold any, DB59 too.
            out.Unresolved(line, "unreadable AUF");
            reg = StlRegister::Unknown(StlUnknown::BadOpen);
            break;
        }
        return;
    }
    // An indirect operand has its width from its letters.
    const bool indirect = operand.kind == Kind::Indirect || operand.kind == Kind::CrossArea;
    const OperandUse use{.kind = AccessOf(step.op),
                         .assignment = step.op == Op::Assign,
                         .memory = TakesMemoryOperand(step.op),
                         .fits = Fits(step.op, indirect ? operand.width : operand.address.width),
                         .opensBlock = true};
    EmitAccess(operand, use, now, line, out);
    if (step.sets) {
        for (std::size_t i = heldBefore; i < held_.size(); ++i) {
            Access& access = held_[i];
            access.setsBit =
                access.kind == AccessKind::Write && access.address && access.address->width == s7::Width::Bit;
        }
    }
}

// LAR1/LAR2 from a pointer constant (or from ACCU1 right after an L P#...),
// the other address register or memory; TAR1 AR2; TAR/CAR; +AR1/+AR2 of a
// pointer constant. Anything else that loads them makes them unknown.
void StlReader::RunAddressOp(const Step& step)
{
    StlRegisters& now = now_;
    const auto load = [&](int which) {
        const std::string_view operand = TrimSpace(step.text);
        StlAddressRegister& reg = now.Address(which);
        if (which == 1 && EqualsIgnoringCase(operand, "AR2")) {
            reg = now.ar2;
        } else if (const std::optional<StlPointer> pointer = ReadPointerConstant(operand)) {
            reg = {true, *pointer};
        } else {
            reg = {};
        }
    };
    const auto add = [&](int which) {
        StlAddressRegister& reg = now.Address(which);
        const std::optional<StlPointer> offset = ReadPointerConstant(step.text);
        if (!reg.known || !offset || offset->area != StlPointer::Area::None ||
            reg.pointer.bits + offset->bits >= static_cast<std::uint32_t>(s7::kBlockBits)) {
            reg = {};
            return;
        }
        reg.pointer.bits += offset->bits;
    };
    switch (step.address) {
    case AddressOp::None:
        return;
    case AddressOp::Load1:
        load(1);
        return;
    case AddressOp::Load2:
        load(2);
        return;
    case AddressOp::Transfer1:
        if (EqualsIgnoringCase(TrimSpace(step.text), "AR2")) {
            now.ar2 = now.ar1;
        }
        return;
    case AddressOp::Transfer2:
        return;
    case AddressOp::Exchange:
        std::swap(now.ar1, now.ar2);
        return;
    case AddressOp::Add1:
        add(1);
        return;
    case AddressOp::Add2:
        add(2);
        return;
    }
}

void StlReader::Release(AccessEmitter& out, bool exclusiveKnown)
{
    if (exclusiveKnown) {
        MarkExclusive();
    }
    // What was read when kept comes before what the registers placed later:
    // two runs in line order, merged.
    const auto byLine = [this](std::size_t a, std::size_t b) { return held_[a].line < held_[b].line; };
    std::vector<std::size_t>& order = order_;
    order.resize(held_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (!std::is_sorted(order.begin(), order.end(), byLine)) {
        const std::size_t split = std::min(replayFrom_, order.size());
        merged_.resize(order.size());
        std::merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(split),
                   order.begin() + static_cast<std::ptrdiff_t>(split), order.end(), merged_.begin(), byLine);
        order.swap(merged_);
        if (!std::is_sorted(order.begin(), order.end(), byLine)) {
            std::stable_sort(order.begin(), order.end(), byLine);
        }
    }
    for (const std::size_t i : order) {
        out.Forward(held_[i]);
    }
    held_.clear();
    heldAt_.clear();
    replayFrom_ = SIZE_MAX;
}

// An assignment is exclusive when no other assignment of its bit in the
// block follows it on a way through the flow graph, nor it another: the
// two sides of an if/else made of jumps. Straight code before the first
// label or jump reaches everything after it; nothing jumps back into it.
void StlReader::MarkExclusive()
{
    std::vector<std::size_t>& assignments = order_;
    assignments.clear();
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].assignment && held_[i].address) {
            assignments.push_back(i);
        }
    }
    if (assignments.empty()) {
        return;
    }
    const auto bitOf = [this](std::size_t i) {
        const s7::DataAddress& a = *held_[i].address;
        return std::int64_t{a.byte} * 8 + a.bit;
    };
    std::sort(assignments.begin(), assignments.end(), [&](std::size_t a, std::size_t b) {
        return bitOf(a) != bitOf(b) ? bitOf(a) < bitOf(b) : a < b;
    });
    std::size_t budget = kReachWork;
    std::vector<bool> fromStart;
    bool fromStartKnown = false;
    std::vector<bool> runs;
    std::vector<std::vector<bool>> reaches; // reaches[a][b] within a group
    for (std::size_t first = 0; first < assignments.size();) {
        std::size_t end = first + 1;
        while (end < assignments.size() && bitOf(assignments[end]) == bitOf(assignments[first])) {
            ++end;
        }
        const std::size_t count = end - first;
        if (count == 1) {
            held_[assignments[first]].exclusive = true;
            first = end;
            continue;
        }
        reaches.assign(count, std::vector<bool>(count, false));
        bool known = true;
        for (std::size_t a = 0; a < count && known; ++a) {
            const std::uint32_t from = heldAt_[assignments[first + a]];
            if (from == kStraight) {
                if (!fromStartKnown && graph_.Size() > 0) {
                    graph_.ReachableFromStart(fromStart);
                    fromStartKnown = true;
                }
                for (std::size_t b = 0; b < count; ++b) {
                    const std::uint32_t to = heldAt_[assignments[first + b]];
                    reaches[a][b] =
                        b != a && (to == kStraight ? b > a : graph_.ReachesFromStart(to, fromStart));
                }
                continue;
            }
            known = graph_.Reachable(from, runs, budget);
            for (std::size_t b = 0; b < count && known; ++b) {
                const std::uint32_t to = heldAt_[assignments[first + b]];
                reaches[a][b] = b != a && to != kStraight && graph_.Reaches(from, to, runs);
            }
        }
        for (std::size_t a = 0; a < count; ++a) {
            bool exclusive = known;
            for (std::size_t b = 0; b < count && exclusive; ++b) {
                exclusive = !reaches[a][b] && !reaches[b][a];
            }
            held_[assignments[first + a]].exclusive = exclusive;
        }
        first = end;
    }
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
                out.Unresolved(line, kWidthDoesNotFit);
            }
            return;
        }
        if (!operand.block) {
            out.Unresolved(line, "block known only by its symbol");
        } else if (*operand.block == kPanelBlock) {
            out.Emit(line, use.kind, operand.address, use.assignment);
        }
        if (use.opensBlock) {
            registers.db = operand.block ? StlRegister::Holding(*operand.block)
                                         : StlRegister::Unknown(StlUnknown::ParameterOpen);
        }
        return;
    case Kind::Short:
        if (!use.fits) {
            if (MightReachPanel(operand, registers)) {
                out.Unresolved(line, kWidthDoesNotFit);
            }
            return;
        }
        EmitViaRegister(registers.Of(operand.reg), operand.reg, operand.address, use.kind, use.assignment,
                        line, out);
        return;
    case Kind::Indirect: {
        const StlRegister& reg = registers.Of(operand.reg);
        if (reg.HoldsOther()) {
            return;
        }
        if (!reg.known) {
            out.Unresolved(line, UnknownReason(reg, operand.reg));
            return;
        }
        EmitThroughAddressRegister(operand, use, registers, line, out);
        return;
    }
    case Kind::CrossArea: {
        if (!use.memory) {
            return;
        }
        const StlAddressRegister& ar = registers.Address(operand.addressRegister);
        if (ar.known && ar.pointer.area == StlPointer::Area::Other) {
            // Into the local data, the inputs, the memory ...: no DB.
            return;
        }
        if (ar.known && ar.pointer.area != StlPointer::Area::None) {
            const s7::BlockRegister which =
                ar.pointer.area == StlPointer::Area::Di ? s7::BlockRegister::Di : s7::BlockRegister::Db;
            const StlRegister& reg = registers.Of(which);
            if (reg.HoldsOther()) {
                return;
            }
            if (!reg.known) {
                out.Unresolved(line, UnknownReason(reg, which));
                return;
            }
            EmitThroughAddressRegister(operand, use, registers, line, out);
            return;
        }
        if (!registers.db.HoldsOther() || !registers.di.HoldsOther()) {
            out.Unresolved(line, "area-crossing pointer unknown");
        }
        return;
    }
    case Kind::Block:
        if (operand.block == kPanelBlock) {
            out.Unresolved(line,
                           use.opensBlock ? "DB59 as an operand" : "DB59 handed to a block as parameter");
        }
        return;
    case Kind::Symbol: {
        if (!use.memory) {
            out.Unresolved(line, "member of DB59 where no memory operand fits");
            return;
        }
        const std::optional<DataAddress> address = ResolvePanelMember(options_, *operand.path);
        out.Emit(line, use.kind, address, use.assignment,
                 address ? std::string_view() : UnplacedMemberReason(options_, *operand.path));
        return;
    }
    case Kind::Malformed:
        if (MightReachPanel(operand, registers)) {
            out.Unresolved(line, "unreadable operand");
        }
        return;
    }
}

// A register-indirect access whose block register holds DB59: placed when
// the address register holds a pointer constant and the displacement reads,
// at their sum.
void StlReader::EmitThroughAddressRegister(const StlOperand& operand, const OperandUse& use,
                                           const StlRegisters& registers, std::size_t line,
                                           AccessEmitter& out)
{
    std::optional<DataAddress> address;
    std::string_view reason = "indirect address";
    if (operand.addressRegister != 0 && operand.displacement && use.fits) {
        const StlAddressRegister& ar = registers.Address(operand.addressRegister);
        if (ar.known) {
            const std::int64_t bits = std::int64_t{ar.pointer.bits} + *operand.displacement;
            address = s7::MakeAddress(operand.width, bits / 8, bits % 8);
        } else {
            // Loaded from memory, moved in a loop or differing between jumps.
            reason = operand.addressRegister == 1 ? "AR1 holds no known pointer here"
                                                  : "AR2 holds no known pointer here";
        }
    }
    out.Emit(line, use.kind, address, use.assignment, reason);
}

void StlReader::EmitViaRegister(const StlRegister& reg, s7::BlockRegister which, const DataAddress& address,
                                AccessKind kind, bool assignment, std::size_t line, AccessEmitter& out)
{
    if (reg.HoldsPanel()) {
        out.Emit(line, kind, address, assignment);
    } else if (!reg.known) {
        out.Unresolved(line, UnknownReason(reg, which));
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
    EmitViaRegister(registers.Of(operand.pointerReg), operand.pointerReg, operand.pointerAddress,
                    AccessKind::Read, false, line, out);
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
        callHeld_.Hold();
    }
    callState_ = now_;
    // The called block leaves its own DB open.
    now_.db = StlRegister::Unknown(StlUnknown::Call);
    inCall_ = true;
    if (open != std::string_view::npos) {
        Parameters(operand.substr(open), line, out);
    }
}

void StlReader::EndCall(AccessEmitter& out)
{
    inCall_ = false;
    call_.Finish(callHeld_, out);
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
    AccessEmitter& into = callHeld_.Into(out);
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
        if (!actual.path->constantIndices || !options_.Resolver()) {
            into.Unresolved(line, UnplacedMemberReason(options_, *actual.path));
            return;
        }
        const SymbolResolution resolution = options_.Resolver()(actual.path->text);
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
        call_.AddElement(callHeld_, out, line, kind, *element);
    } else if (element) {
        into.Emit(line, kind, element);
    } else {
        // An actual is used whole, whatever its width, and opens nothing.
        EmitAccess(actual, {.kind = kind}, callState_, line, into);
    }
}

} // namespace tavrino::plc
