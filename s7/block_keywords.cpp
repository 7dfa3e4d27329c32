/*
 * Classifies a word of source text and names the word that closes what it opens. Both lookups go
 * through Find, which uses a table built at compile time from the keyword list to reach a single
 * candidate, and fall back on the VAR_ prefix rule when Find has no match. All data is constant,
 * so calls share no changing state and may come in any order.
 */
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

// The order is free, but each text must be in upper case and begin with A to Z. END_VAR, END_CONST
// and END_LABEL stand here only as closing words, so looking them up gives None.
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
// that are no keyword. No two keywords share their length and first letter:
// a word meets at most the one of its length and first letter, and most
// words none, before a character of it is compared.
constexpr std::size_t kLongest = [] {
    std::size_t longest = 0;
    for (const Keyword& keyword : kKeywords) {
        longest = std::max(longest, keyword.text.size());
    }
    return longest;
}();

// Positions are stored in one byte, so the list can hold at most 255 keywords before a position
// collides with this mark.
constexpr std::uint8_t kNoKeyword = 0xFF;
struct KeywordsByLengthAndLetter {
    // One row per length from 0 to kLongest, which is 22 for END_ORGANIZATION_BLOCK, hence the +
    // 1.
    std::array<std::array<std::uint8_t, 26>, kLongest + 1> index{}; // into kKeywords, or kNoKeyword
    bool unique = true;
};
constexpr KeywordsByLengthAndLetter kByLengthAndLetter = [] {
    KeywordsByLengthAndLetter table;
    for (auto& letters : table.index) {
        letters.fill(kNoKeyword);
    }
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        std::uint8_t& slot = table.index[kKeywords[i].text.size()][kKeywords[i].text[0] - 'A'];
        // Tested before the slot is written: a second keyword there would replace the first, which
        // could then no longer be found.
        table.unique = table.unique && slot == kNoKeyword;
        slot = static_cast<std::uint8_t>(i);
    }
    return table;
}();
static_assert(kByLengthAndLetter.unique, "a keyword shares its length and first letter with another");
static_assert(std::all_of(kKeywords.begin(), kKeywords.end(),
                          [](const Keyword& keyword) {
                              return keyword.text.size() >= kShortestBlockKeyword;
                          }),
              "a keyword is shorter than FindBlockKeyword looks for");

// For "Network", row 7 and letter N lead to NETWORK, and the remaining six characters decide. Null
// when no keyword matches.
const Keyword* Find(std::string_view word)
{
    // Keeps word[0] and the row index below within bounds.
    if (word.empty() || word.size() > kLongest) {
        return nullptr;
    }
    // A character below 'A' wraps around to a huge unsigned value, so the one comparison with 26
    // rejects both sides: '1' as well as '_'.
    const unsigned letter = static_cast<unsigned>(static_cast<unsigned char>(ToUpper(word[0]))) - 'A';
    if (letter >= 26) {
        return nullptr;
    }
    const std::uint8_t index = kByLengthAndLetter.index[word.size()][letter];
    if (index == kNoKeyword) {
        return nullptr;
    }
    // The keywords are written in upper case.
    const Keyword& keyword = kKeywords[index];
    // The slot already settles the first letter and the length, so keyword.text[i] stays in range.
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (ToUpper(word[i]) != keyword.text[i]) {
            return nullptr;
        }
    }
    return &keyword;
}

bool IsVarSection(std::string_view word)
{
    // Something must follow the underscore: VAR_ alone is no section, and plain VAR is found in
    // the list.
    return word.size() > 4 && StartsWithIgnoringCase(word, "VAR_");
}

} // namespace

BlockKeyword FindLongBlockKeyword(std::string_view word)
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
