/*
 * Lays out a data block as a tree of nodes and answers questions about it in bits. Builder turns
 * each type into a Node from the inside out, with MemberCursor giving the members of a STRUCT
 * their places. Offsets in a node count from its own start, so the nodes below a named type are
 * shared by its uses; Resolve and Visit walk down from the root and add the offsets up.
 * BlockLayout::Of keeps the nodes alive in the layout, while SizeOf drops them and returns only
 * numbers. The first problem met ends a build.
 */
#include "layout.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "characters.h"
#include "cursor.h"

namespace tavrino::s7 {

namespace {

constexpr std::int64_t kMaxBits = std::int64_t{65536} * 8;

// For `bits` of zero or more: 17 rounded to a multiple of 16 is 32, and 16 stays 16.
constexpr std::int64_t RoundUp(std::int64_t bits, std::int64_t multiple)
{
    return (bits + multiple - 1) / multiple * multiple;
}

} // namespace

// Moves to the alignment, gives out that bit and steps over the member. From bit 0, BOOL, BOOL,
// BYTE, INT land at bits 0, 1, 8 and 16: only a BOOL straight after another goes on within a byte.
std::int64_t MemberCursor::Place(Alignment alignment, std::int64_t bits)
{
    switch (alignment) {
    case Alignment::Bit:
        if (!boolRun_) {
            next_ = RoundUp(next_, 8);
        }
        break;
    case Alignment::Byte:
        next_ = RoundUp(next_, 8);
        break;
    case Alignment::Word:
        next_ = RoundUp(next_, 16);
        break;
    }
    boolRun_ = alignment == Alignment::Bit;
    const std::int64_t first = next_;
    next_ += bits;
    return first;
}

// A STRUCT fills whole words, so one with a single BOOL takes 16 bits.
std::int64_t MemberCursor::End() const
{
    return RoundUp(next_, 16);
}

// One laid-out type. The pointers lead to nodes in the same deque and own nothing; a node does not
// know its own place, only those of its parts.
struct BlockLayout::Node {
    Type::Kind kind = Type::Kind::Element;
    ElementType elementType = ElementType::Bool;
    std::int64_t bits = 0;    // what it takes in its STRUCT or ARRAY
    std::int64_t ownBits = 0; // what it spans: a STRING without its padding byte
    Alignment alignment = Alignment::Word;
    std::string typeText;

    struct Field {
        std::string name;
        std::int64_t offset = 0; // from the STRUCT's first bit
        const Node* node = nullptr;
    };
    std::vector<Field> fields; // Kind::Struct, in address order

    std::int32_t low = 0; // Kind::Array
    std::int32_t high = 0;
    std::int64_t stride = 0; // bits from one element to the next
    const Node* element = nullptr;

    bool IsLeaf() const
    {
        return kind == Type::Kind::Element || kind == Type::Kind::String;
    }
};

namespace {

using Node = BlockLayout::Node;

TypeSize ElementSize(ElementType type)
{
    const std::int64_t bits = ElementBits(type);
    // Types of 32 and 64 bits need only an even byte: a DINT after one INT starts at byte 2.
    return {bits, bits == 1 ? Alignment::Bit : bits == 8 ? Alignment::Byte : Alignment::Word};
}

std::string ReferenceText(const BlockName& name)
{
    return name.Text("UDT");
}

// Lays out types into nodes that `nodes` owns; the named types once each.
class Builder {
public:
    Builder(const SourceFile& source, std::deque<Node>& nodes) : source_(source), nodes_(nodes) {}

    // Gives nullptr on failure, with the reason kept for TakeProblem(). Once one call has failed,
    // all later ones do. The parts are built before the whole, which needs their sizes.
    const Node* Build(const Type& type, int depth = 0)
    {
        if (problem_) {
            return nullptr;
        }
        // A named type may nest others; the parser's limit holds for each.
        if (depth > 4 * kMaxNesting) {
            return Fail(type.position, "types nested too deeply");
        }
        switch (type.kind) {
        case Type::Kind::Element: {
            Node& node = nodes_.emplace_back();
            node.kind = type.kind;
            node.elementType = type.elementType;
            const TypeSize size = ElementSize(type.elementType);
            node.bits = node.ownBits = size.bits;
            node.alignment = size.alignment;
            node.typeText = std::string(TypeName(type.elementType));
            return &node;
        }
        case Type::Kind::String: {
            Node& node = nodes_.emplace_back();
            node.kind = type.kind;
            // Two length bytes come before the characters: STRING[5] spans 7 bytes, 56 bits, and
            // takes 8 bytes with its padding.
            node.ownBits = (std::int64_t{type.length} + 2) * 8;
            node.bits = RoundUp(node.ownBits, 16);
            node.alignment = Alignment::Word;
            node.typeText = "STRING[" + std::to_string(type.length) + "]";
            return &node;
        }
        case Type::Kind::Array:
            return Array(type, depth);
        case Type::Kind::Struct:
            return Struct(type, depth);
        case Type::Kind::Named:
            return Named(type, depth);
        }
        return Fail(type.position, "unknown kind of type");
    }

    std::optional<Problem> TakeProblem()
    {
        return std::move(problem_);
    }

private:
    // Keeps the first problem when more follow, and returns nullptr so that a caller can pass it
    // straight on.
    const Node* Fail(const SourcePosition& position, std::string message)
    {
        if (!problem_) {
            problem_ = Problem{position, std::move(message)};
        }
        return nullptr;
    }

    const Node* TooLarge(const SourcePosition& position)
    {
        return Fail(position, "larger than 64 KiB, the most a data block holds");
    }

    const Node* Array(const Type& type, int depth)
    {
        if (type.element.size() != 1 || type.high < type.low) {
            return Fail(type.position,
                        "an ARRAY without its element type or with bounds the wrong way round");
        }
        const Node* element = Build(type.element.front(), depth + 1);
        if (element == nullptr) {
            return nullptr;
        }
        // In 64 bits, as the distance between two 32-bit bounds can pass the 32-bit range.
        const std::int64_t count = std::int64_t{type.high} - type.low + 1;
        // Elements follow each other at their own size and only the whole is rounded up: 10 BOOLs
        // are 10 bits and take 16.
        const std::int64_t bits = RoundUp(count * element->bits, 16);
        if (bits > kMaxBits) {
            return TooLarge(type.position);
        }
        Node& node = nodes_.emplace_back();
        node.kind = type.kind;
        node.bits = node.ownBits = bits;
        node.alignment = Alignment::Word;
        node.low = type.low;
        node.high = type.high;
        node.stride = element->bits;
        node.element = element;
        node.typeText = "ARRAY [" + std::to_string(type.low) + ".." + std::to_string(type.high) + "] OF " +
                        (element->kind == Type::Kind::Array ? "ARRAY" : element->typeText);
        return &node;
    }

    const Node* Struct(const Type& type, int depth)
    {
        if (type.members.empty()) {
            return Fail(type.position, "a STRUCT without members");
        }
        std::vector<Node::Field> fields;
        std::set<std::string> names; // in lower case
        MemberCursor cursor;
        for (const Member& member : type.members) {
            // Resolve() finds members without regard to case, so of two names that differ only in
            // case it could reach just the first.
            if (!names.insert(LowerCase(member.name)).second) {
                return Fail(member.position, "member " + member.name + " is declared twice");
            }
            const Node* node = Build(member.type, depth + 1);
            if (node == nullptr) {
                return nullptr;
            }
            if (member.startsSection) {
                // Takes no space, but goes to an even byte and ends a run of BOOLs: after a single
                // BOOL at bit 0, a section that begins with a BOOL starts at bit 16, not 1.
                cursor.Place(Alignment::Word, 0);
            }
            const std::int64_t offset = cursor.Place(node->alignment, node->bits);
            if (cursor.Next() > kMaxBits) {
                return TooLarge(member.position);
            }
            fields.push_back({member.name, offset, node});
        }
        Node& node = nodes_.emplace_back();
        node.kind = type.kind;
        node.bits = node.ownBits = cursor.End();
        node.alignment = Alignment::Word;
        node.fields = std::move(fields);
        node.typeText = "STRUCT";
        return &node;
    }

    // Builds a declared type at its first use and keeps the result in done_; each use then gets a
    // node of its own that shares the nodes below.
    const Node* Named(const Type& type, int depth)
    {
        const std::string text = ReferenceText(type.reference);
        const TypeDeclaration* declaration = source_.FindType(type.reference);
        if (declaration == nullptr) {
            return Fail(type.position, "type " + text + " is not declared in this source");
        }
        auto known = done_.find(declaration);
        if (known == done_.end()) {
            // The declaration is busy while its own members are being built; meeting it again in
            // that time means that it contains itself, directly or through another type.
            if (!busy_.insert(declaration).second) {
                return Fail(type.position, "type " + text + " contains itself");
            }
            const Node* built = Build(declaration->type, depth + 1);
            busy_.erase(declaration);
            if (built == nullptr) {
                return nullptr;
            }
            known = done_.emplace(declaration, built).first;
        }
        // The same layout under the type's own name.
        Node& node = nodes_.emplace_back(*known->second);
        node.typeText = text;
        return &node;
    }

    const SourceFile& source_;
    // A deque, since nodes point at each other and emplace_back leaves the elements already there
    // in place; a vector could move them.
    std::deque<Node>& nodes_;
    std::map<const TypeDeclaration*, const Node*> done_;
    std::set<const TypeDeclaration*> busy_;
    std::optional<Problem> problem_;
};

// Only elements of 1, 8, 16 or 32 bits have a DataAddress; a 64-bit one, a STRING, an ARRAY or a
// STRUCT gives nothing. A BOOL at bit 107 is byte 13, bit 3, as 107 = 13 * 8 + 3.
std::optional<DataAddress> AddressOf(const Node& node, std::int64_t first)
{
    if (node.kind != Type::Kind::Element) {
        return std::nullopt;
    }
    const auto byte = static_cast<std::int32_t>(first / 8);
    switch (node.ownBits) {
    case 1:
        return DataAddress{Width::Bit, byte, static_cast<std::int32_t>(first % 8)};
    case 8:
        return DataAddress{Width::Byte, byte, 0};
    case 16:
        return DataAddress{Width::Word, byte, 0};
    case 32:
        return DataAddress{Width::DoubleWord, byte, 0};
    default:
        return std::nullopt;
    }
}

// The range leaves out padding: a STRING[5] at bit 16 ends at bit 72, though the next member
// starts at 80 or later.
Placement PlacementOf(const Node& node, std::int64_t first, std::string path)
{
    return {std::move(path), {first, first + node.ownBits}, AddressOf(node, first), node.typeText};
}

// A name that begins with a digit gets quotes when written, though PathName() reads it without
// them too.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && !IsDigit(name.front()) && std::all_of(name.begin(), name.end(), IsWordChar);
}

// A member's name in a path, in double quotes when it is no plain name
// ("Motor 1"), as TIA Portal writes it.
void AppendName(std::string& path, std::string_view name)
{
    if (!path.empty()) {
        path += '.';
    }
    if (IsPlainName(name)) {
        path += name;
    } else {
        path += '"';
        path += name;
        path += '"';
    }
}

// Goes depth first and calls `visit` for elements and STRINGs only, in address order. All levels
// share `path`: each adds its part and cuts it off again, and a Placement gets a copy.
void Visit(const Node& node, std::int64_t first, std::string& path,
           const std::function<void(const Placement&)>& visit)
{
    if (node.IsLeaf()) {
        visit(PlacementOf(node, first, path));
        return;
    }
    const std::size_t length = path.size();
    if (node.kind == Type::Kind::Struct) {
        for (const Node::Field& field : node.fields) {
            AppendName(path, field.name);
            Visit(*field.node, first + field.offset, path, visit);
            path.resize(length);
        }
        return;
    }
    // A 64-bit index, since one of 32 bits could not step past a `high` of 2147483647.
    for (std::int64_t index = node.low; index <= node.high; ++index) {
        path += '[';
        path += std::to_string(index);
        path += ']';
        Visit(*node.element, first + (index - node.low) * node.stride, path, visit);
        path.resize(length);
    }
}

// ---- The path of a symbolic access.

// A name, plain or in double quotes, at the cursor; nothing with `problem`
// set when there is none.
std::optional<std::string_view> PathName(Cursor& cursor, std::optional<Problem>& problem)
{
    const Cursor start = cursor;
    if (cursor.Eat('"')) {
        const std::size_t close = cursor.Rest().find('"');
        if (close == std::string_view::npos) {
            problem = start.ProblemHere("a quoted name is not closed");
            return std::nullopt;
        }
        const std::string_view name = cursor.Rest().substr(0, close);
        cursor.Skip(close + 1);
        if (name.empty()) {
            problem = start.ProblemHere("an empty quoted name");
            return std::nullopt;
        }
        return name;
    }
    const std::string_view name = cursor.Word();
    if (name.empty()) {
        problem =
            cursor.ProblemHere(cursor.AtEnd() ? "a name is missing at the end"
                                              : "expected a name at '" + std::string(cursor.Rest()) + "'");
        return std::nullopt;
    }
    return name;
}

// An integer with an optional sign at the cursor; nothing with `problem`
// set when there is none.
std::optional<std::int64_t> PathIndex(Cursor& cursor, std::optional<Problem>& problem)
{
    cursor.SkipBlanks();
    // Taken before the sign, so that the problem quotes the whole index up to ']': for [i+1] it
    // says 'i+1'.
    const Cursor start = cursor;
    const bool negative = cursor.Eat('-');
    if (!negative) {
        cursor.Eat('+');
    }
    // Number() stops at kNumberCap, which no 32-bit bound reaches, so a huge index is refused
    // later by the bounds check in Resolve().
    const std::optional<std::int64_t> value = cursor.Number();
    if (!value) {
        const std::string_view rest = start.Rest();
        problem = start.ProblemHere("index '" + std::string(rest.substr(0, rest.find(']'))) +
                                    "' is not a whole number; only constant indices are resolved");
        return std::nullopt;
    }
    cursor.SkipBlanks();
    return negative ? -*value : *value;
}

} // namespace

// Returns with either `layout` or `problem` set, never both.
BlockLayoutResult BlockLayout::Of(const SourceFile& source, const DataBlockDeclaration& block)
{
    BlockLayoutResult result;
    const std::string name = block.name.Text("DB");
    if (block.optimizedAccess) {
        result.problem = Problem{block.position, "data block " + name +
                                                     " has optimized access, so its members have no "
                                                     "fixed addresses (S7_Optimized_Access := 'TRUE')"};
        return result;
    }
    auto nodes = std::make_shared<std::deque<Node>>();
    Builder builder(source, *nodes);
    const Node* root = builder.Build(block.type);
    if (root == nullptr) {
        result.problem = builder.TakeProblem();
        if (!result.problem) {
            result.problem = Problem{block.position, "data block " + name + " cannot be laid out"};
        }
        return result;
    }
    if (root->kind != Type::Kind::Struct) {
        result.problem =
            Problem{block.position, "data block " + name + " is declared by a type that is no STRUCT"};
        return result;
    }
    BlockLayout layout;
    layout.root_ = root;
    // root_ points into this deque, so owner_ must hold it as long as the layout is used; moving
    // the pointer leaves the nodes where they are.
    layout.owner_ = std::move(nodes);
    result.layout = std::move(layout);
    return result;
}

// The nodes live only for this call. The size includes padding, so STRING[5] gives 64 bits.
TypeSizeResult SizeOf(const Type& type, const SourceFile& source)
{
    std::deque<Node> nodes;
    Builder builder(source, nodes);
    const Node* node = builder.Build(type);
    if (node == nullptr) {
        TypeSizeResult result{{}, builder.TakeProblem()};
        if (!result.problem) {
            result.problem = Problem{type.position, "the type cannot be laid out"};
        }
        return result;
    }
    return {{node->bits, node->alignment}, std::nullopt};
}

std::int64_t BlockLayout::Bytes() const
{
    // Exact and even, as MemberCursor::End() rounded the root STRUCT to 16 bits.
    return root_->bits / 8;
}

// Reads the path name by name while `node` and `first` follow it down the tree: the node reached
// and its first bit in the block. `canonical` repeats the path in the declared spelling, for the
// messages and the placement.
ResolveResult BlockLayout::Resolve(std::string_view path) const
{
    ResolveResult result;
    Cursor cursor(path);
    const Node* node = root_;
    std::int64_t first = 0;
    std::string canonical;
    // The problem is placed where the cursor stands at the call, which is why some callers first
    // set it back to the start of the name.
    const auto fail = [&result, &cursor](std::string message) {
        result.problem = cursor.ProblemHere(std::move(message));
        return result;
    };
    cursor.SkipBlanks();
    if (cursor.AtEnd()) {
        return fail("the member path is empty");
    }
    while (true) {
        const Cursor nameAt = cursor;
        const std::optional<std::string_view> name = PathName(cursor, result.problem);
        if (!name) {
            return result;
        }
        if (node->kind != Type::Kind::Struct) {
            cursor = nameAt;
            return fail((canonical.empty() ? "the block" : canonical) + " is " + node->typeText +
                        ", which has no member " + std::string(*name));
        }
        const auto field =
            std::find_if(node->fields.begin(), node->fields.end(),
                         [name](const Node::Field& f) { return EqualsIgnoringCase(f.name, *name); });
        if (field == node->fields.end()) {
            cursor = nameAt;
            return fail((canonical.empty() ? "the block" : canonical) + " has no member " +
                        std::string(*name));
        }
        AppendName(canonical, field->name);
        first += field->offset;
        node = field->node;
        cursor.SkipBlanks();
        // A loop, since an ARRAY of ARRAY takes one index after another: [1][2].
        while (cursor.Eat('[')) {
            if (node->kind != Type::Kind::Array) {
                return fail(canonical + " is " + node->typeText + ", which takes no index");
            }
            const std::optional<std::int64_t> index = PathIndex(cursor, result.problem);
            if (!index) {
                return result;
            }
            if (cursor.Eat(',')) {
                return fail(canonical + " takes one index, not several");
            }
            if (!cursor.Eat(']')) {
                return fail("expected ']' after the index of " + canonical);
            }
            if (*index < node->low || *index > node->high) {
                return fail("index " + std::to_string(*index) + " is outside the bounds " +
                            std::to_string(node->low) + ".." + std::to_string(node->high) + " of " +
                            canonical);
            }
            canonical += '[' + std::to_string(*index) + ']';
            // With an ARRAY [1..10] OF INT at bit 32, index 3 lies at 32 + (3 - 1) * 16 = 64, byte
            // 8.
            first += (*index - node->low) * node->stride;
            node = node->element;
            cursor.SkipBlanks();
        }
        if (cursor.AtEnd()) {
            break;
        }
        if (!cursor.Eat('.')) {
            return fail("expected '.' or '[' after " + canonical + " at '" + std::string(cursor.Rest()) +
                        "'");
        }
        cursor.SkipBlanks();
    }
    // The path may end at a STRUCT or ARRAY; its placement then spans the whole and carries no
    // address.
    result.placement = PlacementOf(*node, first, std::move(canonical));
    return result;
}

// Paths start at the block's members, without the block's own name.
void BlockLayout::ForEachElement(const std::function<void(const Placement&)>& visit) const
{
    std::string path;
    Visit(*root_, 0, path, visit);
}

} // namespace tavrino::s7
