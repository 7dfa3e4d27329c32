// The reader of PLC program sources on any text. Input: one byte that
// chooses the options (bit 0: the symbol "Panel" of DB59; bit 1: a resolver
// that knows two members, one of them outside the block, and two arrays,
// one of them past its end; bits 2-3: the
// language of the file name: none, STL, SCL; bits 4-6: the block size of the
// line reader, 1 to 8 bytes; bit 7: the interfaces of the blocks the source
// declares), then the source.
//
// No line stops the run and nothing throws. Each access has a line of the
// source, in order; it is unresolved exactly when it has neither an address
// nor a range; an address lies inside DB59 and its text reads back as
// itself, a range lies inside DB59 and holds an element; an assignment
// is a write of a bit; the line of an access names a DB, a DI register, the
// symbol, an absolute operand (.DW8), an open or brackets; a block's name
// stands in the source. Lines split here and
// lines streamed through the line reader in tiny blocks give the same rows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "plc/block_interfaces.h"
#include "plc/line_reader.h"
#include "plc/source_reader.h"
#include "s7/address_syntax.h"
#include "s7/characters.h"

namespace s7 = tavrino::s7;

namespace {

using namespace tavrino;

struct Row {
    std::size_t line;
    std::string block;
    plc::AccessKind kind;
    std::optional<s7::DataAddress> address;
    std::optional<s7::DataRange> range;
    bool assignment;

    friend bool operator==(const Row&, const Row&) = default;
};

bool ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (s7::EqualsIgnoringCase(text.substr(i, word.size()), word)) {
            return true;
        }
    }
    return false;
}

// A point, blanks, perhaps TIA's %, then a D: the absolute operand of a DB
// known by a symbol or a parameter (Sym.DW8, Sym. DW8, Sym.%DW8).
bool PointThenD(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '.') {
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && s7::IsSpace(text[j])) {
            ++j;
        }
        j += j < text.size() && text[j] == '%' ? 1 : 0;
        if (j < text.size() && s7::ToUpper(text[j]) == 'D') {
            return true;
        }
    }
    return false;
}

plc::ReaderOptions Options(unsigned choice, std::string_view source)
{
    plc::ReaderOptions options;
    if ((choice & 0x80) != 0) {
        auto interfaces = std::make_shared<plc::BlockInterfaces>();
        std::istringstream in{std::string(source)};
        interfaces->Read(in);
        options.interfaces = std::move(interfaces);
    }
    if ((choice & 1) != 0) {
        options.db59Symbol = "Panel";
    }
    if ((choice & 2) != 0) {
        options.resolver = [](std::string_view path) -> plc::SymbolResolution {
            if (path == "Status.Fault[3]") {
                return {s7::DataAddress{s7::Width::Bit, 262, 2}, std::nullopt};
            }
            if (path == "Beyond") {
                // A layout that is wrong must not put an access outside the block.
                return {s7::DataAddress{s7::Width::DoubleWord, 65534, 0}, std::nullopt};
            }
            if (path == "Lamps") {
                return {std::nullopt, s7::Problem{{1, 1}, "an array"}, s7::BitSpan{262 * 8, 262 * 8 + 256}};
            }
            if (path == "Huge") {
                return {std::nullopt, s7::Problem{{1, 1}, "an array"}, s7::BitSpan{8, s7::kBlockBits + 8}};
            }
            return {std::nullopt, s7::Problem{{1, 1}, "no such member"}};
        };
    }
    const unsigned language = (choice >> 2) & 3;
    if (language == 1) {
        options.hint = plc::Language::Stl;
    } else if (language == 2) {
        options.hint = plc::Language::Scl;
    }
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const unsigned choice = data[0];
    const std::string_view source(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string_view> lines;
    for (std::string_view rest = source; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    std::vector<Row> rows;
    {
        plc::SourceReader reader(Options(choice, source), [&](const plc::Access& a) {
            rows.push_back({a.line, std::string(a.block), a.kind, a.address, a.range, a.assignment});
        });
        for (const std::string_view line : lines) {
            reader.Line(line);
        }
        reader.EndOfSource();
    }

    std::size_t previous = 0;
    for (const Row& row : rows) {
        FUZZ_CHECK(row.line >= 1 && row.line <= lines.size());
        FUZZ_CHECK(row.line >= previous);
        previous = row.line;
        FUZZ_CHECK((row.kind == plc::AccessKind::Unresolved) == (!row.address && !row.range));
        FUZZ_CHECK(!row.address || !row.range);
        if (row.range) {
            // A range lies inside the block and holds at least one element.
            const s7::BitSpan span = s7::SpanOf(*row.range);
            FUZZ_CHECK(row.range->count >= 1 && span.first >= 0 && span.end <= s7::kBlockBits);
        }
        FUZZ_CHECK(!row.assignment ||
                   (row.kind == plc::AccessKind::Write && row.address->width == s7::Width::Bit));
        if (row.address) {
            const s7::DataAddress& a = *row.address;
            FUZZ_CHECK(s7::MakeAddress(a.width, a.byte, a.bit) == a);
            const std::optional<s7::AddressParse> back = s7::ParseDataBlockAddress(s7::AddressText(a));
            FUZZ_CHECK(back && back->address == a);
        }
        const std::string_view text = lines[row.line - 1];
        FUZZ_CHECK(ContainsIgnoringCase(text, "DB") || ContainsIgnoringCase(text, "DI") ||
                   ContainsIgnoringCase(text, "Panel") || PointThenD(text) ||
                   ContainsIgnoringCase(text, "AUF") || ContainsIgnoringCase(text, "OPN") ||
                   text.find('[') != std::string_view::npos);
        FUZZ_CHECK(row.block.empty() || source.find(row.block) != std::string_view::npos);
    }

    // The same source streamed through the line reader in blocks of a few
    // bytes: the same rows.
    std::vector<Row> streamed;
    {
        std::istringstream in{std::string(source)};
        plc::LineReader lineReader(in, 1 + ((choice >> 4) & 7));
        FUZZ_CHECK(lineReader.Head(16) == source.substr(0, 16));
        plc::SourceReader reader(Options(choice, source), [&](const plc::Access& a) {
            streamed.push_back({a.line, std::string(a.block), a.kind, a.address, a.range, a.assignment});
        });
        std::string_view line;
        while (lineReader.Next(line)) {
            reader.Line(line);
        }
        reader.EndOfSource();
        FUZZ_CHECK(!lineReader.Failed());
    }
    FUZZ_CHECK(streamed == rows);

    plc::LooksLikeProgramSource(source);
    return 0;
}
