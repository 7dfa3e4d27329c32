/*
 * Reads the operand text of an STL statement and sorts it by how it may reach a data block.
 * ReadStlOperand branches on the first character and then on the leading letters, filling one
 * StlOperand from one cursor. Bracketed addresses go through ReadBrackets, which uses
 * ReadPointerConstant for a displacement. Branches that do not return at once meet in a last check
 * that nothing follows the operand. HoldsShortOperand is a separate scan of raw text and shares no
 * state with the rest.
 */
#include "stl_operand.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "s7/cursor.h"

namespace tavrino::plc {

using s7::BlockRegister;
using s7::Cursor;
using s7::EqualsIgnoringCase;
using s7::IsDigit;
using s7::IsLetter;
using s7::IsWordChar;
using s7::kPanelBlock;
using s7::PackUpper;
using s7::StartsWithIgnoringCase;
using s7::TrimSpace;
using s7::Width;

namespace {

using Kind = StlOperand::Kind;

// Everything but the kind is left at its default, so assigning the result to a half-filled operand
// also wipes its register, pointer and displacement fields.
StlOperand OfKind(Kind kind)
{
    StlOperand o;
    o.kind = kind;
    return o;
}

// An operand that does not read; it may still name DB59.
StlOperand Malformed(std::string_view text, std::string_view symbol)
{
    StlOperand o;
    o.kind = Kind::Malformed;
    o.namesPanel = NamesPanelBlock(text, symbol);
    return o;
}

// One that goes through a register, which may hold DB59: DBX without its
// numbers, DIW [MD 10 without its bracket.
StlOperand MalformedVia(std::string_view text, std::string_view symbol, BlockRegister reg)
{
    StlOperand o = Malformed(text, symbol);
    o.viaRegister = true;
    o.reg = reg;
    return o;
}

// A block number as a register holds it; a larger one is no DB59 either.
std::int32_t BlockNumber(std::int64_t number)
{
    // Clamped rather than just cast: 4294967355 (2^32 + 59) cast to 32 bits would become 59 and
    // pass for DB59.
    return static_cast<std::int32_t>(std::min<std::int64_t>(number, INT32_MAX));
}

// The brackets at the cursor: register-indirect ([AR1,P#0.0]) or the memory
// of a memory-indirect pointer. False when they do not close.
bool ReadBrackets(Cursor& cursor, StlOperand& o, bool& registerIndirect)
{
    // The cursor must stand on the '['. For [AR1,P#2.0] the ']' is at index 10, so the nine
    // characters between are kept and the cursor moves on by 11. When the result is false, neither
    // the cursor nor `o` has changed.
    const std::string_view rest = cursor.Rest();
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view inside = TrimSpace(rest.substr(1, close - 1));
    cursor.Skip(close + 1);
    registerIndirect = StartsWithIgnoringCase(inside, "AR1") || StartsWithIgnoringCase(inside, "AR2");
    if (registerIndirect) {
        o.addressRegister = inside[2] == '2' ? 2 : 1;
        Cursor at(inside, 3);
        at.SkipSpace();
        if (at.Eat(',')) {
            at.SkipSpace();
            const std::optional<StlPointer> displacement = ReadPointerConstant(at.Rest());
            // Only a pointer without an area is a displacement: P#2.0 gives 16 bits. With anything
            // else the operand stays register-indirect and its displacement empty, meaning not
            // known.
            if (displacement && displacement->area == StlPointer::Area::None) {
                o.displacement = displacement->bits;
            }
        }
        return true;
    }
    Cursor at(inside);
    at.Eat('%');
    const std::string_view letters = at.Letters();
    // A pointer is a word (a number) or a double word (an area pointer).
    if (const std::optional<s7::DataBlockArea> area = s7::DataBlockAreaNamed(letters);
        area && (area->width == Width::Word || area->width == Width::DoubleWord)) {
        at.SkipSpace();
        if (IsDigit(at.Peek())) {
            const AbsoluteOperand a = ReadAddressNumbers(at, area->width);
            if (a.kind == AbsoluteOperand::Kind::Address) {
                // For [DBD 10] the pointer itself is fetched through a data block register, so
                // that access is noted beside the operand's own.
                o.pointerInDb = true;
                o.pointerReg = area->reg;
                o.pointerAddress = a.address;
            }
        }
    } else if (EqualsIgnoringCase(letters, "DB")) {
        at.SkipSpace();
        const std::optional<std::int64_t> number = at.Number();
        at.SkipSpace();
        if (number && at.Eat('.')) {
            const AbsoluteOperand a = ReadAbsoluteOperand(at);
            if (a.kind == AbsoluteOperand::Kind::Address) {
                o.pointerInDb = true;
                o.pointerBlock = BlockNumber(*number);
                o.pointerAddress = a.address;
            }
        }
    }
    // True says that the brackets closed, not that their contents were understood; for [MD 10] no
    // pointer field is set.
    return true;
}

} // namespace

std::optional<StlPointer> ReadPointerConstant(std::string_view text)
{
    Cursor c(text);
    c.SkipSpace();
    if (!c.EatIgnoringCase("P#") || c.Peek() == '#') {
        return std::nullopt;
    }
    c.SkipSpace();
    StlPointer pointer;
    const std::string_view letters = c.Letters();
    const std::uint64_t upper = PackUpper(letters);
    if (letters.empty()) {
        pointer.area = StlPointer::Area::None;
    } else if (upper == PackUpper("DBX") || upper == PackUpper("DIX")) {
        pointer.area = upper == PackUpper("DBX") ? StlPointer::Area::Db : StlPointer::Area::Di;
    } else if (upper == PackUpper("DB")) {
        // P#DB59.DBX 10.0: the register gets the area, not the block.
        c.SkipSpace();
        if (!c.Number()) {
            return std::nullopt;
        }
        c.SkipSpace();
        if (!c.Eat('.')) {
            return std::nullopt;
        }
        c.SkipSpace();
        if (!EqualsIgnoringCase(c.Letters(), "DBX")) {
            return std::nullopt;
        }
        pointer.area = StlPointer::Area::Db;
    } else if (upper == PackUpper("L") || upper == PackUpper("V") || upper == PackUpper("M") ||
               upper == PackUpper("E") || upper == PackUpper("I") || upper == PackUpper("A") ||
               upper == PackUpper("Q") || upper == PackUpper("P") || upper == PackUpper("PE") ||
               upper == PackUpper("PI") || upper == PackUpper("PA") || upper == PackUpper("PQ")) {
        pointer.area = StlPointer::Area::Other;
    } else {
        return std::nullopt;
    }
    c.SkipSpace();
    const std::optional<std::int64_t> byte = c.Number();
    c.SkipSpace();
    if (!byte || *byte > s7::kHighestByte || !c.Eat('.')) {
        return std::nullopt;
    }
    c.SkipSpace();
    // Taken as digits, not as a number, so that the length can be checked: P#10.07 is refused
    // although its value would be a valid bit.
    const std::string_view bit = c.Digits();
    c.SkipSpace();
    c.Eat(';');
    c.SkipSpace();
    // The text must end here, after one optional ';'. This turns away an ANY range such as
    // P#DB59.DBX 10.0 BYTE 4, which begins like a pointer.
    if (bit.size() != 1 || bit[0] > '7' || !c.AtEnd()) {
        return std::nullopt;
    }
    // P#10.3 gives 10 * 8 + 3 = 83.
    pointer.bits = static_cast<std::uint32_t>(*byte * 8 + (bit[0] - '0'));
    return pointer;
}

StlOperand ReadStlOperand(std::string_view text, std::string_view symbol)
{
    // Every way out returns `o`, so that it is built in the caller's
    // place: an operand is no small thing to move and destroy.
    StlOperand o;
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
            o = Malformed(text, symbol);
            return o;
        }
        const std::string_view name = text.substr(c.Position() + 1, close - c.Position() - 1);
        // With no known symbol, an empty quoted name must not count as DB59, hence the test for
        // empty first.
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
            o = panel ? Malformed(text, symbol) : OfKind(Kind::Other);
            return o;
        }
        // Three outcomes: an address; an absolute form that does not read, which is Malformed only
        // for DB59's symbol; or None, after which the text is tried as a member name. Members are
        // read only for DB59's symbol; behind another symbol they end as Other.
        const AbsoluteOperand absolute = ReadAbsoluteOperand(c);
        if (absolute.kind == AbsoluteOperand::Kind::Address) {
            // The absolute operand of a DB known only by a symbol: DB59 if
            // the symbol is its own, else unknown.
            o.kind = Kind::Full;
            o.block = panel ? std::optional<std::int32_t>(kPanelBlock) : std::nullopt;
            o.address = absolute.address;
        } else if (absolute.kind != AbsoluteOperand::Kind::None) {
            o = panel ? Malformed(text, symbol) : OfKind(Kind::Other);
            return o;
        } else if (!panel) {
            o = OfKind(Kind::Other);
            return o;
        } else if (std::optional<MemberPath> path = ReadMemberPath(c)) {
            o.kind = Kind::Symbol;
            o.path = std::move(path);
        } else {
            o = Malformed(text, symbol);
            return o;
        }
    } else if (first == '#') {
        // A parameter or local: a block parameter when it is opened.
        o.kind = Kind::OtherBlock;
        return o;
    } else if (first == '[') {
        bool registerIndirect = false;
        if (!ReadBrackets(c, o, registerIndirect)) {
            o = Malformed(text, symbol);
            return o;
        }
        // Without a size letter the width is a bit. [AR1,P#0.0] takes its area from the address
        // register; [DBD 10] gives Other but keeps the pointer fields that ReadBrackets set.
        o.kind = registerIndirect ? Kind::CrossArea : Kind::Other;
        o.width = Width::Bit;
    } else if (IsLetter(first)) {
        const std::string_view letters = c.Letters();
        if (c.Peek() == '#') {
            // A constant with a type (W#16#FF, S5T#2S) or a pointer (P#...).
            o = OfKind(Kind::Other);
            return o;
        }
        const std::uint64_t upper = PackUpper(letters);
        if (upper == PackUpper("DB") || upper == PackUpper("DI")) {
            o.reg = upper == PackUpper("DI") ? BlockRegister::Di : BlockRegister::Db;
            c.SkipSpace();
            if (const std::optional<std::int64_t> number = c.Number()) {
                const std::int32_t block = BlockNumber(*number);
                // A copy tries the part after the number, and `c` takes its place only when that
                // part reads as an address or a member. For a bare DB 59 `c` stays just behind the
                // number.
                Cursor after = c;
                after.SkipSpace();
                // Only DB may be followed by a qualified address. DI 59.DIX 0.0 becomes a Block
                // here with the '.' unread, and the check at the end makes it Malformed.
                if (o.reg == BlockRegister::Db && after.Eat('.')) {
                    const AbsoluteOperand absolute = ReadAbsoluteOperand(after);
                    if (absolute.kind == AbsoluteOperand::Kind::Address) {
                        o.kind = Kind::Full;
                        o.block = block;
                        o.address = absolute.address;
                        c = after;
                    } else if (absolute.kind != AbsoluteOperand::Kind::None) {
                        StlOperand bad = Malformed(text, symbol);
                        bad.namesPanel = block == kPanelBlock;
                        o = std::move(bad);
                        return o;
                    } else if (std::optional<MemberPath> path = ReadMemberPath(after);
                               path && block == kPanelBlock) {
                        // A member of DB59 named by its number.
                        o.kind = Kind::Symbol;
                        o.path = std::move(path);
                        c = after;
                    } else if (block == kPanelBlock) {
                        o = Malformed(text, symbol);
                        return o;
                    } else {
                        o = OfKind(Kind::Other);
                        return o;
                    }
                } else {
                    o.kind = Kind::Block;
                    o.block = block;
                }
            } else if (c.Peek() == '[') {
                bool registerIndirect = false;
                if (!ReadBrackets(c, o, registerIndirect)) {
                    o = Malformed(text, symbol);
                    return o;
                }
                // DB [MW 10] or DI [MW 10]: the number lies in memory, so only the register that
                // gets the block, set above, is known.
                o.kind = Kind::OtherBlock;
            } else {
                o = MalformedVia(text, symbol, o.reg);
                return o;
            }
        } else if (const std::optional<s7::DataBlockArea> area = s7::DataBlockAreaNamed(letters)) {
            // DBX 130.0, DIW [MD 10]: through the register.
            o.reg = area->reg;
            c.SkipSpace();
            if (c.Peek() == '[') {
                bool registerIndirect = false;
                if (!ReadBrackets(c, o, registerIndirect)) {
                    o = MalformedVia(text, symbol, o.reg);
                    return o;
                }
                // Both forms of bracket end here, so DBX [AR1,P#2.0] is Indirect too, with
                // addressRegister 1 and a displacement of 16.
                o.kind = Kind::Indirect;
                o.width = area->width;
            } else if (IsDigit(c.Peek())) {
                const AbsoluteOperand absolute = ReadAddressNumbers(c, area->width);
                if (absolute.kind != AbsoluteOperand::Kind::Address) {
                    o = MalformedVia(text, symbol, o.reg);
                    return o;
                }
                o.kind = Kind::Short;
                o.address = absolute.address;
            } else {
                o = MalformedVia(text, symbol, o.reg);
                return o;
            }
        } else if (upper == PackUpper("DBNO") || upper == PackUpper("DBLG") || upper == PackUpper("DINO") ||
                   upper == PackUpper("DILG")) {
            o = OfKind(Kind::Other);
            return o;
        } else if (upper == PackUpper("B") || upper == PackUpper("W") || upper == PackUpper("D")) {
            c.SkipSpace();
            bool registerIndirect = false;
            // The order matters: ReadBrackets may run only on a '['. A bare letter, an unclosed
            // bracket and a memory-indirect [MD 10] all end as Other.
            if (c.Peek() != '[' || !ReadBrackets(c, o, registerIndirect) || !registerIndirect) {
                o = OfKind(Kind::Other);
                return o;
            }
            o.kind = Kind::CrossArea;
            o.width = *s7::WidthOfSizeLetter(letters[0]);
        } else {
            // Another area (E, MW, PEW, T, Z ...), a block (FC 12) or a
            // label; memory-indirect, its pointer may lie in a DB.
            c.SkipSpace();
            bool registerIndirect = false;
            if (c.Peek() == '[') {
                // The result can be ignored: the kind is Other whether or not the brackets close,
                // and only the pointer fields are wanted. MW [DBD 10] still records DBD 10 as the
                // pointer's memory.
                ReadBrackets(c, o, registerIndirect);
            }
            o.kind = Kind::Other;
            return o;
        }
    } else {
        o = OfKind(Kind::Other);
        return o;
    }
    c.SkipSpace();
    if (!c.AtEnd() && o.kind != Kind::Other) {
        // Something after the operand.
        if (o.kind == Kind::Short || o.kind == Kind::Indirect) {
            o = MalformedVia(text, symbol, o.reg);
            return o;
        }
        StlOperand bad = Malformed(text, symbol);
        // For a Full operand the block already read counts as well as the search through the text,
        // so either one is enough to report DB59.
        bad.namesPanel = bad.namesPanel || (o.kind == Kind::Full && o.block == kPanelBlock);
        // AUF DI 59 x leaves the DI register unknown.
        bad.reg = o.reg;
        o = std::move(bad);
        return o;
    }
    return o;
}

bool HoldsShortOperand(std::string_view text, BlockRegister reg)
{
    // Written as i + 2 < size because size - 2 would wrap around for a text shorter than two
    // characters.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const std::optional<s7::DataBlockArea> area = s7::DataBlockAreaNamed(text.substr(i, 3));
        // A digit may follow directly, as in DBX130.0, but another word character may not, and
        // none may precede: MYDBX and DBXA do not count.
        if (area && area->reg == reg && (i == 0 || !IsWordChar(text[i - 1])) &&
            (i + 3 == text.size() || !IsWordChar(text[i + 3]) || IsDigit(text[i + 3]))) {
            return true;
        }
    }
    return false;
}

} // namespace tavrino::plc
