/*
 * Splits the mnemonic off the front of an STL line and tells what kind of operation it is.
 * ReadMnemonic takes the word or run of signs at the cursor, and FindMnemonic maps such a token to
 * its StlOp. One list of names feeds two lookup tables, both built at compile time: one indexed by
 * character for names of a single character, and a hash table for longer tokens. A new mnemonic
 * goes into the list alone, and the tables follow.
 */
#include "stl_mnemonics.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavrino::plc {

using s7::Cursor;
using s7::IsDigit;
using s7::IsLetter;
using s7::IsSpace;
using s7::PackUpper;

namespace {

using Op = StlOp;

struct Mnemonic {
    std::string_view name;
    Op op;
};

// A slot of the hash table. Key 0 marks a free slot, whose op then reads as BitRead (value 0), so
// the key must be checked before the op is used.
struct PackedMnemonic {
    std::uint64_t key;
    Op op;
};

// German and English in one list.
constexpr auto kMnemonics = [] {
    // The size must match the number of entries: a larger one adds elements with an empty name, a
    // smaller one does not compile. Names must be unique, since for a duplicate the hash table
    // would give the first entry and kOneCharacter the last. The order of the entries does not
    // matter.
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
    // The shift by 55 keeps the top 9 of 64 bits, a number from 0 to 511, so at this size the
    // remainder changes nothing. With more slots the shift must shrink too, or the upper ones are
    // never a starting slot.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 55) % kMnemonicSlots;
}

constexpr auto kMnemonicTable = [] {
    std::array<PackedMnemonic, kMnemonicSlots> table{};
    for (const Mnemonic& m : kMnemonics) {
        std::size_t slot = MnemonicSlot(PackUpper(m.name));
        // A name whose slot is taken goes to the next free one, wrapping from 511 to 0. With 188
        // names in 512 slots a free one is always left, which ends both this loop and the search
        // in FindMnemonic.
        while (table[slot].key != 0) {
            slot = (slot + 1) % kMnemonicSlots;
        }
        table[slot] = {PackUpper(m.name), m.op};
    }
    return table;
}();

// Most lines' mnemonic is one character (U, L, T, =, O, S, R): found by
// that character, in either case, as the table finds it.
constexpr auto kOneCharacter = [] {
    std::array<std::optional<Op>, 256> table{};
    // Starts at 1 so that a NUL character finds nothing. 'u' (117) and 'U' (85) each get their own
    // entry, both BitRead.
    for (std::size_t c = 1; c < table.size(); ++c) {
        const char upper = s7::ToUpper(static_cast<char>(c));
        for (const Mnemonic& m : kMnemonics) {
            if (m.name.size() == 1 && PackUpper(m.name) == static_cast<unsigned char>(upper)) {
                table[c] = m.op;
            }
        }
    }
    return table;
}();

} // namespace

std::optional<StlOp> FindMnemonic(std::string_view token)
{
    if (token.size() == 1) {
        return kOneCharacter[static_cast<unsigned char>(token[0])];
    }
    const std::uint64_t key = PackUpper(token);
    if (key == 0) {
        return std::nullopt;
    }
    // Walks the slots in the order in which the table was filled, so a name pushed on by a
    // collision is met before the first free slot. Reaching a free slot proves that the name is
    // not in the list.
    for (std::size_t slot = MnemonicSlot(key); kMnemonicTable[slot].key != 0;
         slot = (slot + 1) % kMnemonicSlots) {
        if (kMnemonicTable[slot].key == key) {
            return kMnemonicTable[slot].op;
        }
    }
    return std::nullopt;
}

// The result is a view into the cursor's text and is not checked against the list. It is empty
// when the next character after the spaces is a quote, '#' or ';', so a caller cannot count on the
// cursor moving on.
std::string_view ReadMnemonic(Cursor& cursor)
{
    cursor.SkipSpace();
    const std::string_view text = cursor.Text();
    const std::size_t start = cursor.Position();
    if (IsLetter(cursor.Peek())) {
        while (IsLetter(cursor.Peek()) || IsDigit(cursor.Peek())) {
            cursor.Skip();
        }
        // At most one more character belongs to the word. In U(M 1.0 the word is U( and the cursor
        // stops on M; in L -5 or L-5 the minus stays for the operand.
        if (MnemonicGoesOn(text.substr(start, cursor.Position() - start), cursor.Peek())) {
            cursor.Skip();
        }
    } else if (cursor.Peek() == '=' && cursor.Peek(1) != '=') {
        cursor.Skip();
    } else {
        // Letters and digits may follow the sign, as in +AR1 or )MCR. One slash is accepted, since
        // /I and /D begin with it; two begin a comment and end the run.
        while (!cursor.AtEnd() && !IsSpace(cursor.Peek()) && cursor.Peek() != '"' && cursor.Peek() != '#' &&
               cursor.Peek() != ';' && !(cursor.Peek() == '/' && cursor.Peek(1) == '/')) {
            cursor.Skip();
        }
    }
    return text.substr(start, cursor.Position() - start);
}

} // namespace tavrino::plc
