/*
 * Builds Type values and finds the declarations of a source by name. The lookups go through the
 * vectors in order and return the first match as a pointer into them, so it holds only until that
 * vector changes. Symbols are compared without regard to case.
 */
#include "declaration.h"

#include <utility>

#include "characters.h"

namespace tavrino::s7 {

// The symbol wins when both are set; with neither, the number reads as 0: "DB 0".
std::string BlockName::Text(std::string_view prefix) const
{
    if (!symbol.empty()) {
        return "\"" + symbol + "\"";
    }
    return std::string(prefix) + " " + std::to_string(number.value_or(0));
}

Type Type::Element(ElementType type)
{
    Type element;
    element.kind = Kind::Element;
    element.elementType = type;
    return element;
}

// The bounds are stored unchecked; the layout's Builder refuses low > high.
Type Type::Array(std::int32_t low, std::int32_t high, Type element)
{
    Type type;
    type.kind = Kind::Array;
    type.low = low;
    type.high = high;
    type.element.push_back(std::move(element));
    return type;
}

Type Type::Struct(std::vector<Member> members)
{
    Type type;
    type.kind = Kind::Struct;
    type.members = std::move(members);
    return type;
}

const DataBlockDeclaration* SourceFile::FindBlock(std::int32_t number) const
{
    for (const DataBlockDeclaration& block : blocks) {
        // A block named only by symbol has an empty optional here, which equals no number.
        if (block.name.number == number) {
            return &block;
        }
    }
    return nullptr;
}

const DataBlockDeclaration* SourceFile::FindBlock(std::string_view symbol) const
{
    for (const DataBlockDeclaration& block : blocks) {
        if (!block.name.symbol.empty() && EqualsIgnoringCase(block.name.symbol, symbol)) {
            return &block;
        }
    }
    return nullptr;
}

const TypeDeclaration* SourceFile::FindType(const BlockName& reference) const
{
    for (const TypeDeclaration& type : types) {
        // A reference with a symbol is matched by symbol alone; one without is matched by number,
        // and only against types that have no symbol either.
        if (!reference.symbol.empty()
                ? !type.name.symbol.empty() && EqualsIgnoringCase(type.name.symbol, reference.symbol)
                : type.name.symbol.empty() && type.name.number == reference.number) {
            return &type;
        }
    }
    return nullptr;
}

const FunctionBlockDeclaration* SourceFile::FindFunctionBlock(const BlockName& reference) const
{
    for (const FunctionBlockDeclaration& block : functionBlocks) {
        if (!reference.symbol.empty()
                ? !block.name.symbol.empty() && EqualsIgnoringCase(block.name.symbol, reference.symbol)
                : block.name.symbol.empty() && block.name.number == reference.number) {
            return &block;
        }
    }
    return nullptr;
}

} // namespace tavrino::s7
