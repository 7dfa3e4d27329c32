/*
 * Turns one data block declaration into the text of an importable source, in either of two
 * dialects. WriteDataBlock first checks the block as a whole, then writes the header, the members
 * and the closing keywords into one string. The members go through WriteMembers, which calls
 * itself for each nested structure and takes the spelling of each type from TypeText. What differs
 * between the dialects below the header sits in a constant Dialect row that is passed down.
 * Whatever cannot be written throws through Refuse, even halfway through the members, so a caller
 * gets the whole text or none.
 */
#include "declaration_writer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "s7/characters.h"
#include "s7/element_types.h"

namespace tavrino::plc {
namespace {

using s7::Member;
using s7::Type;

// Counted in UTF-8 characters, not bytes, as BlockNameProblem compares it with s7::Utf8Length.
constexpr std::size_t kMaxTiaName = 128;

struct Dialect {
    bool tia;
    std::uint8_t form;            // where the element types' spellings must be valid
    std::string_view structOpen;  // a member's STRUCT
    std::string_view structClose; // END_STRUCT ;
    std::string_view terminator;  // " ;" after a declaration
    int indent;                   // per level
    int firstIndent;              // of the block's members
};

// Members of the block start at column 3 and each nested level adds 1 here (3, 4, 5); for TIA
// Portal the columns are 6, 9, 12.
constexpr Dialect kStep7{false, s7::kStep7Declaration, "STRUCT", "END_STRUCT ;", " ;", 1, 3};
constexpr Dialect kTia{true, s7::kTiaDeclaration, "Struct", "END_STRUCT;", ";", 3, 6};

const Dialect& DialectOf(SourceDialect dialect)
{
    return dialect == SourceDialect::Tia ? kTia : kStep7;
}

// The comment column, where the declarations leave room for it.
constexpr std::size_t kCommentColumn = 48;

// Being [[noreturn]], it can stand as the last statement of TypeText, which has no value to return
// there.
[[noreturn]] void Refuse(const std::string& what)
{
    throw std::invalid_argument("declaration writer: " + what);
}

bool IsPlainName(std::string_view name)
{
    return !name.empty() && !s7::IsDigit(name.front()) &&
           std::all_of(name.begin(), name.end(), s7::IsWordChar);
}

// For a structure this gives only the opening keyword; WriteMembers adds the members and the
// closing line. An array appends the text of its element, so 0 to 9 of structures becomes
// "Array[0..9] of Struct" for TIA Portal.
std::string TypeText(const Type& type, const Dialect& d)
{
    const bool tia = d.tia;
    switch (type.kind) {
    case Type::Kind::Element: {
        const s7::ElementTypeInfo& info = s7::InfoOf(type.elementType);
        const std::string_view spelling = tia ? info.tia : info.step7;
        // Looks the spelling up again among the dialect's declaration types: it must lead back to
        // the same element type, or the source would declare something else or nothing valid.
        if (s7::LookUpType(spelling, d.form).type != type.elementType) {
            Refuse(std::string(spelling) + " is no type of a " + (tia ? "TIA Portal" : "STEP 7") + " source");
        }
        return std::string(spelling);
    }
    case Type::Kind::Array: {
        // Relies on an Array holding its element type as the first entry of `element`.
        const Type& element = type.element.front();
        if (element.kind == Type::Kind::Array) {
            Refuse("an ARRAY of ARRAYs");
        }
        const std::string low = std::to_string(type.low);
        const std::string high = std::to_string(type.high);
        return tia ? "Array[" + low + ".." + high + "] of " + TypeText(element, d)
                   : "ARRAY  [" + low + " .. " + high + " ] OF " + TypeText(element, d);
    }
    case Type::Kind::Struct:
        return std::string(d.structOpen);
    case Type::Kind::String:
    case Type::Kind::Named:
        break;
    }
    Refuse("a STRING or a named type");
}

void WriteLine(std::string& out, std::string declaration, std::string_view comment)
{
    if (!comment.empty()) {
        // Pads to column 48, or by one blank when the declaration is too long: 20 characters grow
        // to 48, 60 grow to 61.
        declaration.resize(std::max(declaration.size() + 1, kCommentColumn), ' ');
        declaration += "// ";
        declaration += comment;
    }
    out += declaration;
    out += '\n';
}

void WriteMembers(std::string& out, const std::vector<Member>& members, int indent, const Dialect& d)
{
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const Member& member : members) {
        if (!IsPlainName(member.name)) {
            Refuse("the member name '" + member.name + "' is not letters, digits and '_'");
        }
        // A line break would end the // comment, and the rest of it would stand in the source as a
        // declaration.
        if (member.comment.find_first_of("\r\n") != std::string::npos) {
            Refuse("the comment of " + member.name + " has a line break");
        }
        const Type& type = member.type;
        // The structure whose members must follow the line: the member's own type or the element
        // of its array, null for everything else. Only the null case takes the terminator here,
        // since structClose carries its own.
        const Type* structure =
            type.kind == Type::Kind::Struct ? &type
            : type.kind == Type::Kind::Array && type.element.front().kind == Type::Kind::Struct
                ? &type.element.front()
                : nullptr;
        std::string line = pad + member.name + " : " + TypeText(type, d);
        if (structure == nullptr) {
            WriteLine(out, line + std::string(d.terminator), member.comment);
            continue;
        }
        WriteLine(out, line, member.comment);
        WriteMembers(out, structure->members, indent + d.indent, d);
        out += pad;
        out += d.structClose;
        out += '\n';
    }
}

// Gives each line its own //, blank ones included: "a\n\nb" becomes three lines. A final '\n' adds
// no further line, and an empty comment writes nothing.
void WriteComment(std::string& out, std::string_view comment)
{
    while (!comment.empty()) {
        const std::size_t end = std::min(comment.find('\n'), comment.size());
        out += "//";
        out += comment.substr(0, end);
        out += '\n';
        // The last line may have no '\n'; the minimum keeps remove_prefix within the view then.
        comment.remove_prefix(std::min(end + 1, comment.size()));
    }
}

} // namespace

std::string BlockNameProblem(std::string_view symbol, SourceDialect dialect)
{
    if (symbol.empty()) {
        return "the block name is empty";
    }
    if (symbol.find('"') != std::string_view::npos) {
        return "the block name must not contain a double quote";
    }
    if (symbol.find_first_of("\r\n") != std::string_view::npos) {
        return "the block name must not contain a line break";
    }
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there and count as below 0x20.
    if (std::any_of(symbol.begin(), symbol.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return "the block name must not contain a control character";
    }
    const std::optional<std::size_t> length = s7::Utf8Length(symbol);
    if (!length) {
        return "the block name is not valid UTF-8";
    }
    const bool tia = dialect == SourceDialect::Tia;
    const std::size_t limit = tia ? kMaxTiaName : s7::kMaxStep7Name;
    if (*length > limit) {
        return "the block name has " + std::to_string(*length) + " characters; " +
               (tia ? "TIA Portal takes " : "a STEP 7 symbol has ") + "at most " + std::to_string(limit);
    }
    return {};
}

std::string WriteDataBlock(const s7::DataBlockDeclaration& block, SourceDialect dialect,
                           std::string_view comment)
{
    const std::string& symbol = block.name.symbol;
    // The symbol is checked even when a number names the block, because the STEP 7 source still
    // writes it into the TITLE line.
    if (!symbol.empty()) {
        if (const std::string problem = BlockNameProblem(symbol, dialect); !problem.empty()) {
            Refuse(problem);
        }
    } else if (!block.name.number) {
        Refuse("a data block without number and symbol");
    }
    if (block.type.kind != Type::Kind::Struct) {
        Refuse("a data block declared by a type");
    }
    // The TIA Portal header below always states S7_Optimized_Access as 'FALSE', so an optimized
    // block would be declared with the wrong access.
    if (block.optimizedAccess) {
        Refuse("a data block with optimized access");
    }
    const Dialect& d = DialectOf(dialect);
    std::string text = "DATA_BLOCK ";
    if (dialect == SourceDialect::Step7) {
        // The number wins over the symbol here: number 59 gives "DATA_BLOCK DB 59", with any
        // symbol left to the title.
        text += block.name.number ? "DB " + std::to_string(*block.name.number) : block.name.Text("DB");
        if (!symbol.empty()) {
            text += "\nTITLE =";
            text += symbol;
        }
        text += '\n';
        WriteComment(text, comment);
        text += "VERSION : 0.1\n\n\n  STRUCT\n";
        WriteMembers(text, block.type.members, d.firstIndent, d);
        text += "  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n";
    } else {
        text += block.name.Text("DB");
        text += "\n{ S7_Optimized_Access := 'FALSE' }\nVERSION : 0.1\nNON_RETAIN\n";
        WriteComment(text, comment);
        text += "   STRUCT\n";
        WriteMembers(text, block.type.members, d.firstIndent, d);
        text += "   END_STRUCT;\n\n\nBEGIN\n\nEND_DATA_BLOCK\n";
    }
    return text;
}

} // namespace tavrino::plc
