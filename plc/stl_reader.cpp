#include "stl_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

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
using s7::PackUpper;
using s7::StartsWithIgnoringCase;
using s7::ToUpper;
using s7::TrimSpace;
using s7::Width;

enum class StlOp : int {
    BitRead,         // U UN O ON X XN, A AN
    Assign,          // =
    SetReset,        // S R
    Edge,            // FP FN: the edge memory bit is read and written
    Load,            // L
    Transfer,        // T
    LoadAddress,     // LAR1 LAR2 from a double word
    TransferAddress, // TAR1 TAR2 to a double word
    Open,            // AUF OPN
    Swap,            // TDB CDB
    Call,            // CALL
    CallPlain,       // UC CC
    Jump,            // the conditional jumps and LOOP
    JumpAlways,      // SPA JU
    JumpList,        // SPL JL
    EndAlways,       // BE BEA BEU
    Other,           // every other mnemonic: no memory operand of a DB
};

namespace {

using Op = StlOp;
using Register = StlReader::Register;
using Registers = StlReader::Registers;

struct Mnemonic {
    std::string_view name;
    Op op;
};

struct PackedMnemonic {
    std::uint64_t key;
    Op op;
};

// German and English in one list.
constexpr auto kMnemonics = [] {
    std::array<Mnemonic, 188> list{{
        {")", Op::Other},
        {")MCR", Op::Other},
        {"*D", Op::Other},
        {"*I", Op::Other},
        {"*R", Op::Other},
        {"+", Op::Other},
        {"+AR1", Op::Other},
        {"+AR2", Op::Other},
        {"+D", Op::Other},
        {"+I", Op::Other},
        {"+R", Op::Other},
        {"-D", Op::Other},
        {"-I", Op::Other},
        {"-R", Op::Other},
        {"/D", Op::Other},
        {"/I", Op::Other},
        {"/R", Op::Other},
        {"<=D", Op::Other},
        {"<=I", Op::Other},
        {"<=R", Op::Other},
        {"<>D", Op::Other},
        {"<>I", Op::Other},
        {"<>R", Op::Other},
        {"<D", Op::Other},
        {"<I", Op::Other},
        {"<R", Op::Other},
        {"=", Op::Assign},
        {"==D", Op::Other},
        {"==I", Op::Other},
        {"==R", Op::Other},
        {">=D", Op::Other},
        {">=I", Op::Other},
        {">=R", Op::Other},
        {">D", Op::Other},
        {">I", Op::Other},
        {">R", Op::Other},
        {"A", Op::BitRead},
        {"A(", Op::Other},
        {"ABS", Op::Other},
        {"ACOS", Op::Other},
        {"AD", Op::Other},
        {"AN", Op::BitRead},
        {"AN(", Op::Other},
        {"ASIN", Op::Other},
        {"ATAN", Op::Other},
        {"AUF", Op::Open},
        {"AW", Op::Other},
        {"BE", Op::EndAlways},
        {"BEA", Op::EndAlways},
        {"BEB", Op::Other},
        {"BEC", Op::Other},
        {"BEU", Op::EndAlways},
        {"BLD", Op::Other},
        {"BTD", Op::Other},
        {"BTI", Op::Other},
        {"CAD", Op::Other},
        {"CALL", Op::Call},
        {"CAR", Op::Other},
        {"CAW", Op::Other},
        {"CC", Op::CallPlain},
        {"CD", Op::Other},
        {"CDB", Op::Swap},
        {"CLR", Op::Other},
        {"COS", Op::Other},
        {"CU", Op::Other},
        {"DEC", Op::Other},
        {"DTB", Op::Other},
        {"DTR", Op::Other},
        {"ENT", Op::Other},
        {"EXP", Op::Other},
        {"FN", Op::Edge},
        {"FP", Op::Edge},
        {"FR", Op::Other},
        {"INC", Op::Other},
        {"INVD", Op::Other},
        {"INVI", Op::Other},
        {"ITB", Op::Other},
        {"ITD", Op::Other},
        {"JBI", Op::Jump},
        {"JC", Op::Jump},
        {"JCB", Op::Jump},
        {"JCN", Op::Jump},
        {"JL", Op::JumpList},
        {"JM", Op::Jump},
        {"JMZ", Op::Jump},
        {"JN", Op::Jump},
        {"JNB", Op::Jump},
        {"JNBI", Op::Jump},
        {"JO", Op::Jump},
        {"JOS", Op::Jump},
        {"JP", Op::Jump},
        {"JPZ", Op::Jump},
        {"JU", Op::JumpAlways},
        {"JUO", Op::Jump},
        {"JZ", Op::Jump},
        {"L", Op::Load},
        {"LAR1", Op::LoadAddress},
        {"LAR2", Op::LoadAddress},
        {"LC", Op::Other},
        {"LEAVE", Op::Other},
        {"LN", Op::Other},
        {"LOOP", Op::Jump},
        {"MCR(", Op::Other},
        {"MCRA", Op::Other},
        {"MCRD", Op::Other},
        {"MOD", Op::Other},
        {"NEGD", Op::Other},
        {"NEGI", Op::Other},
        {"NEGR", Op::Other},
        {"NOP", Op::Other},
        {"NOT", Op::Other},
        {"O", Op::BitRead},
        {"O(", Op::Other},
        {"OD", Op::Other},
        {"ON", Op::BitRead},
        {"ON(", Op::Other},
        {"OPN", Op::Open},
        {"OW", Op::Other},
        {"POP", Op::Other},
        {"PUSH", Op::Other},
        {"R", Op::SetReset},
        {"RLD", Op::Other},
        {"RLDA", Op::Other},
        {"RND", Op::Other},
        {"RND+", Op::Other},
        {"RND-", Op::Other},
        {"RRD", Op::Other},
        {"RRDA", Op::Other},
        {"S", Op::SetReset},
        {"SA", Op::Other},
        {"SAVE", Op::Other},
        {"SD", Op::Other},
        {"SE", Op::Other},
        {"SET", Op::Other},
        {"SF", Op::Other},
        {"SI", Op::Other},
        {"SIN", Op::Other},
        {"SLD", Op::Other},
        {"SLW", Op::Other},
        {"SP", Op::Other},
        {"SPA", Op::JumpAlways},
        {"SPB", Op::Jump},
        {"SPBB", Op::Jump},
        {"SPBI", Op::Jump},
        {"SPBIN", Op::Jump},
        {"SPBN", Op::Jump},
        {"SPBNB", Op::Jump},
        {"SPL", Op::JumpList},
        {"SPM", Op::Jump},
        {"SPMZ", Op::Jump},
        {"SPN", Op::Jump},
        {"SPO", Op::Jump},
        {"SPP", Op::Jump},
        {"SPPZ", Op::Jump},
        {"SPS", Op::Jump},
        {"SPU", Op::Jump},
        {"SPZ", Op::Jump},
        {"SQR", Op::Other},
        {"SQRT", Op::Other},
        {"SRD", Op::Other},
        {"SRW", Op::Other},
        {"SS", Op::Other},
        {"SSD", Op::Other},
        {"SSI", Op::Other},
        {"SV", Op::Other},
        {"T", Op::Transfer},
        {"TAK", Op::Other},
        {"TAN", Op::Other},
        {"TAR", Op::Other},
        {"TAR1", Op::TransferAddress},
        {"TAR2", Op::TransferAddress},
        {"TDB", Op::Swap},
        {"TRUNC", Op::Other},
        {"U", Op::BitRead},
        {"U(", Op::Other},
        {"UC", Op::CallPlain},
        {"UD", Op::Other},
        {"UN", Op::BitRead},
        {"UN(", Op::Other},
        {"UW", Op::Other},
        {"X", Op::BitRead},
        {"X(", Op::Other},
        {"XN", Op::BitRead},
        {"XN(", Op::Other},
        {"XOD", Op::Other},
        {"XOW", Op::Other},
        {"ZR", Op::Other},
        {"ZV", Op::Other},
    }};
    return list;
}();

// Every line asks for its mnemonic: an open-addressing hash table of the
// packed names, found in one or two probes.
constexpr std::size_t kMnemonicSlots = 512;

constexpr std::size_t MnemonicSlot(std::uint64_t key)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 55) % kMnemonicSlots;
}

constexpr auto kMnemonicTable = [] {
    std::array<PackedMnemonic, kMnemonicSlots> table{};
    for (const Mnemonic& m : kMnemonics) {
        std::size_t slot = MnemonicSlot(PackUpper(m.name));
        while (table[slot].key != 0) {
            slot = (slot + 1) % kMnemonicSlots;
        }
        table[slot] = {PackUpper(m.name), m.op};
    }
    return table;
}();

std::optional<Op> FindMnemonic(std::string_view token)
{
    const std::uint64_t key = PackUpper(token);
    if (key == 0) {
        return std::nullopt;
    }
    for (std::size_t slot = MnemonicSlot(key); kMnemonicTable[slot].key != 0;
         slot = (slot + 1) % kMnemonicSlots) {
        if (kMnemonicTable[slot].key == key) {
            return kMnemonicTable[slot].op;
        }
    }
    return std::nullopt;
}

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
std::string_view Code(std::string_view text)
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

// The mnemonic at the cursor: a word (U, SPBNB, LAR1, RND+ and the nesting
// forms U( and MCR( with their parenthesis), or a run of signs (=, ==I, +AR1,
// ), )MCR). The cursor moves past it.
std::string_view MnemonicToken(Cursor& cursor)
{
    cursor.SkipSpace();
    const std::string_view text = cursor.Text();
    const std::size_t start = cursor.Position();
    if (IsLetter(cursor.Peek())) {
        while (IsLetter(cursor.Peek()) || IsDigit(cursor.Peek())) {
            cursor.Skip();
        }
        if (cursor.Peek() == '(' ||
            ((cursor.Peek() == '+' || cursor.Peek() == '-') &&
             EqualsIgnoringCase(text.substr(start, cursor.Position() - start), "RND"))) {
            cursor.Skip();
        }
    } else if (cursor.Peek() == '=' && cursor.Peek(1) != '=') {
        cursor.Skip();
    } else {
        while (!cursor.AtEnd() && !IsSpace(cursor.Peek()) && cursor.Peek() != '"' && cursor.Peek() != '#' &&
               cursor.Peek() != ';' && !(cursor.Peek() == '/' && cursor.Peek(1) == '/')) {
            cursor.Skip();
        }
    }
    return text.substr(start, cursor.Position() - start);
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
        operand = Code(operand);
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

bool HoldsPanel(const Register& reg)
{
    return reg.known && reg.block == kPanelBlock;
}
bool HoldsOther(const Register& reg)
{
    return reg.known && reg.block != kPanelBlock;
}

Register Meet(const Register& a, const Register& b)
{
    return a.known && b.known && a.block == b.block ? a : Register{};
}

// The state where two ways meet; an unreachable way adds nothing.
Registers Merge(const Registers& a, const Registers& b)
{
    if (!a.reachable) {
        return b;
    }
    if (!b.reachable) {
        return a;
    }
    return {Meet(a.db, b.db), Meet(a.di, b.di), true};
}

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        c = ToUpper(c);
    }
    return upper;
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

} // namespace

// One operand as far as DB59 is concerned.
struct StlOperand {
    enum class Kind {
        None,       // no operand
        Other,      // a constant, a pointer, another area, a label: no DB access
        OtherBlock, // a block whose number is not known here: #param, "Symbol", DB [MW 10]
        Full,       // DB59.DBX 130.0: `block` (empty when only a symbol names it) and `address`
        Short,      // DBX 130.0 through `reg`
        Indirect,   // DBW [MD 10] through `reg`, of `width`
        CrossArea,  // W [AR1,P#0.0]: through whichever register the pointer names
        Block,      // DB 59, DI 59 (`reg`, `block`)
        Symbol,     // "NAME".Member: `path`
        Malformed,  // cannot be read; `namesPanel`, and `through` a register
    };
    Kind kind = Kind::None;
    bool di = false; // the DI register rather than the DB register
    std::optional<std::int32_t> block;
    DataAddress address;
    Width width = Width::Bit;
    std::optional<MemberPath> path; // Symbol
    bool namesPanel = false;
    bool through = false; // Malformed: goes through the register `di` names
    // The memory that holds the pointer of a memory-indirect operand, when
    // it is in a DB: DBD 10 of [DBD 10].
    bool pointerInDb = false;
    std::optional<std::int32_t> pointerBlock; // fully qualified: DB59.DBD 10
    bool pointerDi = false;
    DataAddress pointerAddress;
};

namespace {

using Operand = StlOperand;
using Kind = StlOperand::Kind;

Operand OfKind(Kind kind)
{
    Operand o;
    o.kind = kind;
    return o;
}

Operand MalformedOperand(std::string_view text, std::string_view symbol)
{
    Operand o;
    o.kind = Kind::Malformed;
    o.namesPanel = NamesPanelBlock(text, symbol);
    return o;
}

// The brackets at the cursor: register-indirect ([AR1,P#0.0]) or the memory
// of a memory-indirect pointer. False when they do not close.
bool ReadBrackets(Cursor& cursor, Operand& o, bool& registerIndirect)
{
    const std::string_view rest = cursor.Rest();
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view inside = TrimSpace(rest.substr(1, close - 1));
    cursor.Skip(close + 1);
    registerIndirect = StartsWithIgnoringCase(inside, "AR1") || StartsWithIgnoringCase(inside, "AR2");
    if (registerIndirect) {
        return true;
    }
    Cursor at(inside);
    at.Eat('%');
    const std::uint64_t letters = PackUpper(at.Letters());
    if (letters == PackUpper("DBD") || letters == PackUpper("DID") || letters == PackUpper("DBW") ||
        letters == PackUpper("DIW")) {
        const Width width = (letters & 0xFF) == 'D' ? Width::DoubleWord : Width::Word;
        at.SkipSpace();
        if (IsDigit(at.Peek())) {
            const AbsoluteOperand a = ReadAddressNumbers(at, width);
            if (a.kind == AbsoluteOperand::Kind::Address) {
                o.pointerInDb = true;
                o.pointerDi = (letters >> 8 & 0xFF) == 'I';
                o.pointerAddress = a.address;
            }
        }
    } else if (letters == PackUpper("DB")) {
        at.SkipSpace();
        const std::optional<std::int64_t> number = at.Number();
        at.SkipSpace();
        if (number && at.Eat('.')) {
            const AbsoluteOperand a = ReadAbsoluteOperand(at);
            if (a.kind == AbsoluteOperand::Kind::Address) {
                o.pointerInDb = true;
                o.pointerBlock = static_cast<std::int32_t>(std::min<std::int64_t>(*number, INT32_MAX));
                o.pointerAddress = a.address;
            }
        }
    }
    return true;
}

Operand ParseOperand(std::string_view text, std::string_view symbol)
{
    Operand o;
    Cursor c(text);
    c.SkipSpace();
    if (c.AtEnd()) {
        return o;
    }
    c.Eat('%');
    const char first = c.Peek();
    if (first == '"') {
        const std::size_t close = text.find('"', c.Position() + 1);
        if (close == std::string_view::npos) {
            return MalformedOperand(text, symbol);
        }
        const std::string_view name = text.substr(c.Position() + 1, close - c.Position() - 1);
        const bool panel = !symbol.empty() && EqualsIgnoringCase(name, symbol);
        c.SetPosition(close + 1);
        c.SkipSpace();
        if (c.AtEnd()) {
            o.kind = panel ? Kind::Block : Kind::OtherBlock;
            if (panel) {
                o.block = kPanelBlock;
            }
            return o;
        }
        if (!c.Eat('.')) {
            return panel ? MalformedOperand(text, symbol) : OfKind(Kind::Other);
        }
        const AbsoluteOperand absolute = ReadAbsoluteOperand(c);
        if (absolute.kind == AbsoluteOperand::Kind::Address) {
            // The absolute operand of a DB known only by a symbol: DB59 if
            // the symbol is its own, else unknown.
            o.kind = Kind::Full;
            o.block = panel ? std::optional<std::int32_t>(kPanelBlock) : std::nullopt;
            o.address = absolute.address;
        } else if (absolute.kind != AbsoluteOperand::Kind::None) {
            return panel ? MalformedOperand(text, symbol) : OfKind(Kind::Other);
        } else if (!panel) {
            return OfKind(Kind::Other);
        } else if (std::optional<MemberPath> path = ReadMemberPath(c)) {
            o.kind = Kind::Symbol;
            o.path = std::move(path);
        } else {
            return MalformedOperand(text, symbol);
        }
    } else if (first == '#') {
        // A parameter or local: a block parameter when it is opened.
        o.kind = Kind::OtherBlock;
        return o;
    } else if (first == '[') {
        bool registerIndirect = false;
        if (!ReadBrackets(c, o, registerIndirect)) {
            return MalformedOperand(text, symbol);
        }
        o.kind = registerIndirect ? Kind::CrossArea : Kind::Other;
        o.width = Width::Bit;
    } else if (IsLetter(first)) {
        const std::string_view letters = c.Letters();
        if (c.Peek() == '#') {
            // A constant with a type (W#16#FF, S5T#2S) or a pointer (P#...).
            return OfKind(Kind::Other);
        }
        const std::uint64_t upper = PackUpper(letters);
        // The size letter of DBX, DIW and the like.
        const char size = letters.size() == 3 ? ToUpper(letters[2]) : '\0';
        if (upper == PackUpper("DB") || upper == PackUpper("DI")) {
            o.di = upper == PackUpper("DI");
            c.SkipSpace();
            if (const std::optional<std::int64_t> number = c.Number()) {
                const auto block = static_cast<std::int32_t>(std::min<std::int64_t>(*number, INT32_MAX));
                Cursor after = c;
                after.SkipSpace();
                if (!o.di && after.Eat('.')) {
                    const AbsoluteOperand absolute = ReadAbsoluteOperand(after);
                    if (absolute.kind == AbsoluteOperand::Kind::Address) {
                        o.kind = Kind::Full;
                        o.block = block;
                        o.address = absolute.address;
                        c = after;
                    } else if (absolute.kind != AbsoluteOperand::Kind::None) {
                        Operand bad = MalformedOperand(text, symbol);
                        bad.namesPanel = block == kPanelBlock;
                        return bad;
                    } else if (std::optional<MemberPath> path = ReadMemberPath(after);
                               path && block == kPanelBlock) {
                        // A member of DB59 named by its number.
                        o.kind = Kind::Symbol;
                        o.path = std::move(path);
                        c = after;
                    } else if (block == kPanelBlock) {
                        return MalformedOperand(text, symbol);
                    } else {
                        return OfKind(Kind::Other);
                    }
                } else {
                    o.kind = Kind::Block;
                    o.block = block;
                }
            } else if (c.Peek() == '[') {
                bool registerIndirect = false;
                if (!ReadBrackets(c, o, registerIndirect)) {
                    return MalformedOperand(text, symbol);
                }
                o.kind = Kind::OtherBlock;
            } else {
                Operand bad = MalformedOperand(text, symbol);
                bad.through = true;
                bad.di = o.di;
                return bad;
            }
        } else if ((size == 'X' || size == 'B' || size == 'W' || size == 'D') && ToUpper(letters[0]) == 'D' &&
                   (ToUpper(letters[1]) == 'B' || ToUpper(letters[1]) == 'I')) {
            o.di = ToUpper(letters[1]) == 'I';
            const Width width = size == 'X'   ? Width::Bit
                                : size == 'B' ? Width::Byte
                                : size == 'W' ? Width::Word
                                              : Width::DoubleWord;
            c.SkipSpace();
            if (c.Peek() == '[') {
                bool registerIndirect = false;
                if (!ReadBrackets(c, o, registerIndirect)) {
                    Operand bad = MalformedOperand(text, symbol);
                    bad.through = true;
                    bad.di = o.di;
                    return bad;
                }
                o.kind = Kind::Indirect;
                o.width = width;
            } else if (IsDigit(c.Peek())) {
                const AbsoluteOperand absolute = ReadAddressNumbers(c, width);
                if (absolute.kind != AbsoluteOperand::Kind::Address) {
                    Operand bad = MalformedOperand(text, symbol);
                    bad.through = true;
                    bad.di = o.di;
                    return bad;
                }
                o.kind = Kind::Short;
                o.address = absolute.address;
            } else {
                Operand bad = MalformedOperand(text, symbol);
                bad.through = true;
                bad.di = o.di;
                return bad;
            }
        } else if (upper == PackUpper("DBNO") || upper == PackUpper("DBLG") || upper == PackUpper("DINO") ||
                   upper == PackUpper("DILG")) {
            return OfKind(Kind::Other);
        } else if (upper == PackUpper("B") || upper == PackUpper("W") || upper == PackUpper("D")) {
            c.SkipSpace();
            bool registerIndirect = false;
            if (c.Peek() != '[' || !ReadBrackets(c, o, registerIndirect) || !registerIndirect) {
                return OfKind(Kind::Other);
            }
            o.kind = Kind::CrossArea;
            o.width = upper == PackUpper("B")   ? Width::Byte
                      : upper == PackUpper("W") ? Width::Word
                                                : Width::DoubleWord;
        } else {
            // Another area (E, MW, PEW, T, Z ...), a block (FC 12) or a
            // label; memory-indirect, its pointer may lie in a DB.
            c.SkipSpace();
            bool registerIndirect = false;
            if (c.Peek() == '[') {
                ReadBrackets(c, o, registerIndirect);
            }
            o.kind = Kind::Other;
            return o;
        }
    } else {
        return OfKind(Kind::Other);
    }
    c.SkipSpace();
    if (!c.AtEnd() && o.kind != Kind::Other) {
        Operand bad = MalformedOperand(text, symbol);
        bad.namesPanel = bad.namesPanel || (o.kind == Kind::Full && o.block == kPanelBlock);
        bad.through = o.kind == Kind::Short || o.kind == Kind::Indirect;
        bad.di = o.di;
        return bad;
    }
    return o;
}

bool Fits(Op op, Width width)
{
    switch (op) {
    case Op::BitRead:
    case Op::Assign:
    case Op::SetReset:
    case Op::Edge:
        return width == Width::Bit;
    case Op::Load:
    case Op::Transfer:
        return width != Width::Bit;
    case Op::LoadAddress:
    case Op::TransferAddress:
        return width == Width::DoubleWord;
    default:
        return false;
    }
}

AccessKind KindOf(Op op)
{
    switch (op) {
    case Op::Assign:
    case Op::SetReset:
    case Op::Transfer:
    case Op::TransferAddress:
        return AccessKind::Write;
    case Op::Edge:
        return AccessKind::ReadWrite;
    default:
        return AccessKind::Read;
    }
}

// A short DB or DI token in text that the statement could not read.
bool HasShortToken(std::string_view text, bool di)
{
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (ToUpper(text[i]) == 'D' && ToUpper(text[i + 1]) == (di ? 'I' : 'B') &&
            (i == 0 || !IsWordChar(text[i - 1]))) {
            const char size = ToUpper(text[i + 2]);
            if ((size == 'X' || size == 'B' || size == 'W' || size == 'D') &&
                (i + 3 == text.size() || !IsWordChar(text[i + 3]) || IsDigit(text[i + 3]))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void StlReader::StartBlock()
{
    state_ = {};
    inCall_ = false;
    inJumpList_ = false;
    passed_.clear();
    ahead_.clear();
}

bool StlReader::LooksLikeStatement(std::string_view text)
{
    const std::string_view code = Code(text);
    Cursor c(code);
    Label(c);
    const std::string_view token = MnemonicToken(c);
    const std::optional<Op> op = FindMnemonic(token);
    if (!op) {
        return false;
    }
    if (!c.AtEnd() && !IsSpace(c.Peek()) && token.back() != '(' && token != "=") {
        return false;
    }
    return *op == Op::Call || code.find(":=") == std::string_view::npos;
}

void StlReader::Line(std::string_view text, std::size_t line, AccessEmitter& out)
{
    if (inCall_) {
        // The parameters of a CALL: "NAME := actual" lines, in parentheses
        // in a source, without them as the block editor writes them.
        const std::string_view code = Code(text);
        if (code.empty()) {
            return;
        }
        Cursor c(code);
        c.Eat('(');
        c.SkipSpace();
        bool parameter = c.Peek() == ')';
        if (!parameter) {
            if (c.Peek() == '"') {
                const std::size_t close = code.find('"', c.Position() + 1);
                c.SetPosition(close == std::string_view::npos ? code.size() : close + 1);
            } else {
                c.Word();
            }
            c.SkipSpace();
            parameter = c.Peek() == ':' && c.Peek(1) == '=';
        }
        if (parameter) {
            Parameters(code, line, out);
            return;
        }
        inCall_ = false;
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
        } else if (end < text.size() && (text[end] == '(' || ((text[end] == '+' || text[end] == '-') &&
                                                              EqualsIgnoringCase(word, "RND")))) {
            // The nesting mnemonics U( ... and RND+, RND-.
            token = text.substr(start, end + 1 - start);
            c.SetPosition(end + 1);
            c.SkipSpace();
        } else {
            token = word;
        }
    }
    if (!label.empty()) {
        AtLabel(label);
    } else if (!state_.reachable) {
        // Code that no known way reaches: assume nothing.
        state_ = {};
    }
    if (token.empty()) {
        if (atEnd()) {
            return;
        }
        token = MnemonicToken(c);
    }
    const std::optional<Op> op = FindMnemonic(token);
    bool mightNameBlock = false;
    const std::string_view operandText = OperandText(text, c.Position(), mightNameBlock);
    if (inJumpList_ && !(op == Op::JumpAlways && label.empty())) {
        inJumpList_ = false;
    }
    if (!op) {
        // Not STL: listed when it might reach DB59.
        const std::string_view code = Code(text);
        if (NamesPanelBlock(code, options_.db59Symbol) ||
            (HasShortToken(code, false) && !HoldsOther(state_.db)) ||
            (HasShortToken(code, true) && !HoldsOther(state_.di))) {
            out.Unresolved(line);
        }
        return;
    }
    switch (*op) {
    case Op::Call:
        Call(operandText, line, out);
        return;
    case Op::CallPlain:
        state_.db = {};
        return;
    case Op::Swap:
        std::swap(state_.db, state_.di);
        return;
    case Op::Jump:
        JumpTo(operandText, state_);
        return;
    case Op::JumpAlways:
        JumpTo(operandText, inJumpList_ ? listState_ : state_);
        state_.reachable = false;
        return;
    case Op::JumpList:
        JumpTo(operandText, state_);
        inJumpList_ = true;
        listState_ = state_;
        return;
    case Op::EndAlways:
        state_.reachable = false;
        return;
    default:
        break;
    }
    // An operand that reaches a DB names one (DB, DI, DBX ...), its symbol
    // or brackets; most lines hold none of them. AUF may open a parameter.
    if (*op != Op::Open && !mightNameBlock) {
        return;
    }
    const Operand operand = ParseOperand(operandText, options_.db59Symbol);
    Pointer(operand, state_, line, out);
    if (*op == Op::Open) {
        Register& reg = operand.di ? state_.di : state_.db;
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
    Main(*op, operand, line, out);
}

void StlReader::Main(Op op, const Operand& operand, std::size_t line, AccessEmitter& out)
{
    const bool memory = op != Op::Other && op != Op::Open;
    const AccessKind kind = KindOf(op);
    const bool assignment = op == Op::Assign;
    switch (operand.kind) {
    case Kind::None:
    case Kind::Other:
    case Kind::OtherBlock:
        return;
    case Kind::Full:
        if (!memory || !Fits(op, operand.address.width)) {
            if (operand.block == kPanelBlock) {
                out.Unresolved(line);
            }
            return;
        }
        if (!operand.block) {
            out.Unresolved(line);
        } else if (*operand.block == kPanelBlock) {
            out.Emit(line, kind, operand.address, assignment);
        }
        // A fully qualified access opens its block.
        state_.db = operand.block ? Register{true, *operand.block} : Register{};
        return;
    case Kind::Short:
        if (!memory || !Fits(op, operand.address.width)) {
            Malformed(operand, line, out);
            return;
        }
        Through(operand.di ? state_.di : state_.db, operand.address, kind, assignment, line, out);
        return;
    case Kind::Indirect:
        if (!HoldsOther(operand.di ? state_.di : state_.db)) {
            out.Unresolved(line);
        }
        return;
    case Kind::CrossArea:
        if (!memory) {
            return;
        }
        if (!HoldsOther(state_.db) || !HoldsOther(state_.di)) {
            out.Unresolved(line);
        }
        return;
    case Kind::Block:
        if (operand.block == kPanelBlock) {
            out.Unresolved(line);
        }
        return;
    case Kind::Symbol:
        if (!memory) {
            out.Unresolved(line);
            return;
        }
        out.Emit(line, kind, ResolvePanelMember(options_, *operand.path), assignment);
        return;
    case Kind::Malformed:
        Malformed(operand, line, out);
        return;
    }
}

void StlReader::Malformed(const Operand& operand, std::size_t line, AccessEmitter& out)
{
    const bool mightBePanel = operand.namesPanel || ((operand.through || operand.kind == Kind::Short) &&
                                                     !HoldsOther(operand.di ? state_.di : state_.db));
    if (mightBePanel) {
        out.Unresolved(line);
    }
}

void StlReader::Through(const Register& reg, const DataAddress& address, AccessKind kind, bool assignment,
                        std::size_t line, AccessEmitter& out)
{
    if (HoldsPanel(reg)) {
        out.Emit(line, kind, address, assignment);
    } else if (!reg.known) {
        out.Unresolved(line);
    }
}

void StlReader::Pointer(const Operand& operand, const Registers& registers, std::size_t line,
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
    Through(operand.pointerDi ? registers.di : registers.db, operand.pointerAddress, AccessKind::Read, false,
            line, out);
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
    if (const std::size_t comma = head.find(','); comma != std::string_view::npos) {
        const Operand instance = ParseOperand(head.substr(comma + 1), options_.db59Symbol);
        if ((instance.kind == Kind::Block && instance.block == kPanelBlock) || instance.namesPanel) {
            // The FB works in DB59, where we cannot see.
            out.Unresolved(line);
        }
    }
    callState_ = state_;
    // The called block leaves its own DB open.
    state_.db = {};
    inCall_ = true;
    if (open != std::string_view::npos) {
        Parameters(operand.substr(open), line, out);
    }
}

void StlReader::Parameters(std::string_view text, std::size_t line, AccessEmitter& out)
{
    text = TrimSpace(text);
    if (!text.empty() && text.front() == '(') {
        text = TrimSpace(text.substr(1));
    }
    // The closing parenthesis ends the list; one inside brackets or quotes
    // does not.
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
                inCall_ = false;
                break;
            }
            --depth;
        }
    }
    ForEachItem(text, [&](std::string_view item) {
        const std::size_t assign = item.find(":=");
        if (assign == std::string_view::npos) {
            return;
        }
        // RET_VAL is the function's value: always written. The direction of
        // any other parameter is in the called block's declaration, which
        // is not at hand: the actual may be read and written.
        const bool returnValue = EqualsIgnoringCase(TrimSpace(item.substr(0, assign)), "RET_VAL");
        const AccessKind kind = returnValue ? AccessKind::Write : AccessKind::ReadWrite;
        const Operand actual = ParseOperand(item.substr(assign + 2), options_.db59Symbol);
        Pointer(actual, callState_, line, out);
        switch (actual.kind) {
        case Kind::Full:
            if (!actual.block) {
                out.Unresolved(line);
            } else if (*actual.block == kPanelBlock) {
                out.Emit(line, kind, actual.address);
            }
            break;
        case Kind::Short:
            Through(actual.di ? callState_.di : callState_.db, actual.address, kind, false, line, out);
            break;
        case Kind::Indirect:
            if (!HoldsOther(actual.di ? callState_.di : callState_.db)) {
                out.Unresolved(line);
            }
            break;
        case Kind::CrossArea:
            if (!HoldsOther(callState_.db) || !HoldsOther(callState_.di)) {
                out.Unresolved(line);
            }
            break;
        case Kind::Block:
            if (actual.block == kPanelBlock) {
                out.Unresolved(line);
            }
            break;
        case Kind::Symbol:
            out.Emit(line, kind, ResolvePanelMember(options_, *actual.path));
            break;
        case Kind::Malformed:
            if (actual.namesPanel ||
                (actual.through && !HoldsOther(actual.di ? callState_.di : callState_.db))) {
                out.Unresolved(line);
            }
            break;
        default:
            break;
        }
    });
}

void StlReader::AtLabel(std::string_view label)
{
    const std::string name = UpperCase(label);
    Registers incoming = state_;
    const auto it =
        std::find_if(ahead_.begin(), ahead_.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != ahead_.end()) {
        incoming = Merge(incoming, it->second);
        ahead_.erase(it);
    }
    // Reached only by jumps from behind, or from nowhere we know of.
    state_ = incoming.reachable ? incoming : Registers{};
    // A block has a few hundred labels at most; beyond that keep no more.
    if (passed_.size() < 4096) {
        passed_.push_back(name);
    }
}

void StlReader::JumpTo(std::string_view operand, const Registers& from)
{
    Cursor c(operand);
    const std::string name = UpperCase(c.Word());
    if (name.empty() || std::find(passed_.begin(), passed_.end(), name) != passed_.end()) {
        // A jump back: what it carries was not known when the code after
        // the label was read.
        return;
    }
    const auto it =
        std::find_if(ahead_.begin(), ahead_.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != ahead_.end()) {
        it->second = Merge(it->second, from);
    } else if (ahead_.size() < 4096) {
        ahead_.emplace_back(name, from);
    }
}

} // namespace tavrino::plc
