// The declaration reader and the layout of a standard block on any text.
//
// Reading never throws and a problem points into the text. Every block that
// has a layout lists its elements in address order, each after the one
// before and inside the block, and an element's path resolves to that
// element again. A path made of the text's last line resolves or says why
// not, and so does the text itself. The text read as a FUNCTION_BLOCK's
// interface holds to the same, laid out as its instance.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "plc/declaration.h"
#include "s7/layout.h"

namespace s7 = tavrino::s7;

namespace {

using namespace tavrino;

// Elements checked one by one in a block; the rest are only walked.
constexpr int kCheckedElements = 2000;

void CheckLayout(const s7::BlockLayout& layout, std::string_view text)
{
    const std::int64_t end = layout.Bytes() * 8;
    FUZZ_CHECK(end >= 0 && end <= std::int64_t{65536} * 8);
    std::int64_t previous = 0;
    int checked = 0;
    layout.ForEachElement([&](const s7::Placement& element) {
        FUZZ_CHECK(element.bits.first >= previous);
        FUZZ_CHECK(element.bits.end > element.bits.first);
        FUZZ_CHECK(element.bits.end <= end);
        previous = element.bits.end;
        if (++checked > kCheckedElements) {
            return;
        }
        const s7::ResolveResult resolved = layout.Resolve(element.path);
        FUZZ_CHECK(resolved.placement);
        FUZZ_CHECK(resolved.placement->path == element.path);
        FUZZ_CHECK(resolved.placement->bits == element.bits);
        FUZZ_CHECK(resolved.placement->address == element.address);
    });
    const std::string_view last =
        text.substr(text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
    for (const std::string_view path : {last, text}) {
        const s7::ResolveResult resolved = layout.Resolve(path);
        FUZZ_CHECK(resolved.placement.has_value() != resolved.problem.has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const plc::ReadResult interface = plc::ReadFunctionBlock(text);
    FUZZ_CHECK(interface.problem.has_value() == interface.source.functionBlocks.empty());
    for (const s7::FunctionBlockDeclaration& block : interface.source.functionBlocks) {
        s7::DataBlockDeclaration instance;
        instance.name = block.name;
        instance.type = block.type;
        const s7::BlockLayoutResult result = s7::BlockLayout::Of(interface.source, instance);
        FUZZ_CHECK(result.layout.has_value() != result.problem.has_value());
        if (result.layout) {
            CheckLayout(*result.layout, text);
        }
    }
    const plc::ReadResult read = plc::ReadDeclarations(text);
    if (read.problem) {
        FUZZ_CHECK(read.source.blocks.empty() && read.source.types.empty());
        FUZZ_CHECK(read.problem->position.line >= 1 && read.problem->position.column >= 1);
        FUZZ_CHECK(!read.problem->message.empty());
        return 0;
    }
    for (const s7::DataBlockDeclaration& block : read.source.blocks) {
        const s7::BlockLayoutResult result = s7::BlockLayout::Of(read.source, block);
        FUZZ_CHECK(result.layout.has_value() != result.problem.has_value());
        if (result.layout) {
            CheckLayout(*result.layout, text);
        }
    }
    return 0;
}
