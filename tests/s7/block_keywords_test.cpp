/*
 * Runs a keyword lookup over two tables of words, one of keywords in mixed case and one of near
 * misses, and compares the kind that comes back. Both tables feed the same parameterized test, so
 * a new word needs only a new row. A word that is no keyword expects BlockKeyword::None, which
 * makes rejection an ordinary result here.
 */
#include "s7/block_keywords.h"

#include <gtest/gtest.h>

namespace tavrino::s7 {
namespace {

struct KeywordCase {
    const char* word;
    BlockKeyword expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeywordCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const KeywordCase& c, std::ostream* os)
{
    *os << '"' << c.word << '"';
}

class FindBlockKeywordTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(FindBlockKeywordTest, FindsTheKeywordsInAnyCaseAndNoOtherWord)
{
    // The lookup has to compare whole bytes: 0xD4 is the letter T with its high bit set, and
    // folding case by masking bits could take it for one.
    EXPECT_EQ(FindBlockKeyword(GetParam().word), GetParam().expected);
}

// Several words share a kind: NETWORK and Netzwerk both give Network, and the END_ words of a code
// block and of a type both give BlockEnd, so the result alone does not tell which block was
// closed.
INSTANTIATE_TEST_SUITE_P(Keywords, FindBlockKeywordTest,
                         testing::Values(KeywordCase{"FUNCTION", BlockKeyword::CodeBlock},
                                         KeywordCase{"function_block", BlockKeyword::CodeBlock},
                                         KeywordCase{"Organization_Block", BlockKeyword::CodeBlock},
                                         KeywordCase{"DATA_BLOCK", BlockKeyword::DeclarationBlock},
                                         KeywordCase{"type", BlockKeyword::DeclarationBlock},
                                         KeywordCase{"END_ORGANIZATION_BLOCK", BlockKeyword::BlockEnd},
                                         KeywordCase{"end_type", BlockKeyword::BlockEnd},
                                         KeywordCase{"VAR", BlockKeyword::Section},
                                         KeywordCase{"var_input", BlockKeyword::Section},
                                         KeywordCase{"Begin", BlockKeyword::Begin},
                                         KeywordCase{"NETWORK", BlockKeyword::Network},
                                         KeywordCase{"Netzwerk", BlockKeyword::Network},
                                         KeywordCase{"title", BlockKeyword::Title},
                                         KeywordCase{"KNOW_HOW_PROTECT", BlockKeyword::FlagProperty},
                                         KeywordCase{"code_version1", BlockKeyword::FlagProperty}));

// Words of a keyword's length and first letter, a letter short or over,
// the mnemonics and labels that start most lines, and bytes that are no
// letter where a keyword has one.
INSTANTIATE_TEST_SUITE_P(
    OtherWords, FindBlockKeywordTest,
    testing::Values(KeywordCase{"", BlockKeyword::None}, KeywordCase{"TITEL", BlockKeyword::None},
                    KeywordCase{"TAPE", BlockKeyword::None}, KeywordCase{"NETWORKS", BlockKeyword::None},
                    KeywordCase{"NETWOR", BlockKeyword::None}, KeywordCase{"FUNCTIONS", BlockKeyword::None},
                    KeywordCase{"Variable", BlockKeyword::None}, KeywordCase{"VAR_", BlockKeyword::None},
                    KeywordCase{"U", BlockKeyword::None}, KeywordCase{"SPB", BlockKeyword::None},
                    KeywordCase{"M079", BlockKeyword::None}, KeywordCase{"_TITLE", BlockKeyword::None},
                    KeywordCase{"\xD4ITLE", BlockKeyword::None}, KeywordCase{"TITL\xC5", BlockKeyword::None},
                    KeywordCase{"CODE_VERSION!", BlockKeyword::None},
                    KeywordCase{"CODE_VERSIONq", BlockKeyword::None}));

} // namespace
} // namespace tavrino::s7
