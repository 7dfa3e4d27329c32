#include "block_keywords.h"

#include <array>

#include "characters.h"

namespace tavrino::s7 {
namespace {

struct Keyword {
    std::string_view text;
    BlockKeyword kind;
    std::string_view closing; // what ends the block or section it opens
};

constexpr std::array<Keyword, 27> kKeywords{{
    {"FUNCTION", BlockKeyword::CodeBlock, "END_FUNCTION"},
    {"FUNCTION_BLOCK", BlockKeyword::CodeBlock, "END_FUNCTION_BLOCK"},
    {"ORGANIZATION_BLOCK", BlockKeyword::CodeBlock, "END_ORGANIZATION_BLOCK"},
    {"DATA_BLOCK", BlockKeyword::DeclarationBlock, "END_DATA_BLOCK"},
    {"TYPE", BlockKeyword::DeclarationBlock, "END_TYPE"},
    {"END_FUNCTION", BlockKeyword::BlockEnd, {}},
    {"END_FUNCTION_BLOCK", BlockKeyword::BlockEnd, {}},
    {"END_ORGANIZATION_BLOCK", BlockKeyword::BlockEnd, {}},
    {"END_DATA_BLOCK", BlockKeyword::BlockEnd, {}},
    {"END_TYPE", BlockKeyword::BlockEnd, {}},
    {"VAR", BlockKeyword::Section, "END_VAR"},
    {"CONST", BlockKeyword::Section, "END_CONST"},
    {"LABEL", BlockKeyword::Section, "END_LABEL"},
    {"BEGIN", BlockKeyword::Begin, {}},
    {"NETWORK", BlockKeyword::Network, {}},
    // The German editor's listings: Netzwerk 1 : Titel.
    {"NETZWERK", BlockKeyword::Network, {}},
    {"TITLE", BlockKeyword::Title, {}},
    {"AUTHOR", BlockKeyword::ValuedProperty, {}},
    {"VERSION", BlockKeyword::ValuedProperty, {}},
    {"NAME", BlockKeyword::ValuedProperty, {}},
    {"FAMILY", BlockKeyword::ValuedProperty, {}},
    {"KNOW_HOW_PROTECT", BlockKeyword::FlagProperty, {}},
    {"CODE_VERSION1", BlockKeyword::FlagProperty, {}},
    {"READ_ONLY", BlockKeyword::FlagProperty, {}},
    {"NON_RETAIN", BlockKeyword::FlagProperty, {}},
    {"UNLINKED", BlockKeyword::FlagProperty, {}},
    {"STANDARD", BlockKeyword::FlagProperty, {}},
}};

// Every line's first word is looked up, and most are mnemonics of one or
// two letters: the keywords of up to eight letters are compared as one
// number each.
struct PackedKeyword {
    std::uint64_t key = 0;
    const Keyword* keyword = nullptr;
};
constexpr auto kPacked = [] {
    std::array<PackedKeyword, kKeywords.size()> packed{};
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        packed[i] = {PackUpper(kKeywords[i].text), &kKeywords[i]};
    }
    return packed;
}();

const Keyword* Find(std::string_view word)
{
    if (word.size() < 3) {
        return nullptr;
    }
    if (const std::uint64_t key = PackUpper(word); key != 0) {
        for (const PackedKeyword& entry : kPacked) {
            if (entry.key == key) {
                return entry.keyword;
            }
        }
        return nullptr;
    }
    for (const Keyword& keyword : kKeywords) {
        if (keyword.text.size() > 8 && EqualsIgnoringCase(word, keyword.text)) {
            return &keyword;
        }
    }
    return nullptr;
}

bool IsVarSection(std::string_view word)
{
    return word.size() > 4 && StartsWithIgnoringCase(word, "VAR_");
}

} // namespace

BlockKeyword FindBlockKeyword(std::string_view word)
{
    if (const Keyword* keyword = Find(word)) {
        return keyword->kind;
    }
    return IsVarSection(word) ? BlockKeyword::Section : BlockKeyword::None;
}

std::string_view ClosingKeyword(std::string_view word)
{
    if (const Keyword* keyword = Find(word)) {
        return keyword->closing;
    }
    return IsVarSection(word) ? "END_VAR" : std::string_view();
}

} // namespace tavrino::s7
