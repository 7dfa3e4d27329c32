#include "block_keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

// Every line's first word is looked up, and most are mnemonics or labels
// that are no keyword: the keywords are grouped by length, so that a word
// meets at most the few of its own length, and those of up to eight letters
// are compared as one number each.
constexpr std::size_t kLongest = [] {
    std::size_t longest = 0;
    for (const Keyword& keyword : kKeywords) {
        longest = std::max(longest, keyword.text.size());
    }
    return longest;
}();

struct PackedKeyword {
    std::uint64_t key = 0; // 0 for those longer than eight letters
    const Keyword* keyword = nullptr;
};
struct KeywordsByLength {
    std::array<PackedKeyword, kKeywords.size()> sorted{};
    std::array<std::uint8_t, kLongest + 2> first{}; // length n: sorted[first[n]] up to sorted[first[n + 1]]
};
constexpr KeywordsByLength kByLength = [] {
    KeywordsByLength table;
    std::size_t next = 0;
    for (std::size_t length = 0; length <= kLongest; ++length) {
        table.first[length] = static_cast<std::uint8_t>(next);
        for (const Keyword& keyword : kKeywords) {
            if (keyword.text.size() == length) {
                table.sorted[next++] = {PackUpper(keyword.text), &keyword};
            }
        }
    }
    table.first[kLongest + 1] = static_cast<std::uint8_t>(next);
    return table;
}();

const Keyword* Find(std::string_view word)
{
    if (word.size() > kLongest) {
        return nullptr;
    }
    const std::size_t begin = kByLength.first[word.size()];
    const std::size_t end = kByLength.first[word.size() + 1];
    if (begin == end) {
        return nullptr;
    }
    if (word.size() <= 8) {
        const std::uint64_t key = PackUpper(word);
        for (std::size_t i = begin; i < end; ++i) {
            if (kByLength.sorted[i].key == key) {
                return kByLength.sorted[i].keyword;
            }
        }
        return nullptr;
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (EqualsIgnoringCase(word, kByLength.sorted[i].keyword->text)) {
            return kByLength.sorted[i].keyword;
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
