// The words that frame the blocks of an S7 source and their sections, as
// STEP 7 and TIA Portal export them: FUNCTION ... END_FUNCTION, DATA_BLOCK
// ... END_DATA_BLOCK, VAR_INPUT ... END_VAR, BEGIN, NETWORK, TITLE =, and
// the block properties. The readers of program code and of declarations
// and the scan for declarations among program files all ask here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrino::s7 {

enum class BlockKeyword : std::uint8_t {
    None,
    CodeBlock,        // FUNCTION, FUNCTION_BLOCK, ORGANIZATION_BLOCK
    DeclarationBlock, // DATA_BLOCK, TYPE: declarations only
    BlockEnd,         // END_FUNCTION ... END_DATA_BLOCK, END_TYPE
    Section,          // VAR, VAR_INPUT ..., CONST, LABEL
    Begin,            // BEGIN
    Network,          // NETWORK, and Netzwerk in the German editor's listings
    Title,            // TITLE = ...
    ValuedProperty,   // AUTHOR, VERSION, NAME, FAMILY : value
    FlagProperty,     // KNOW_HOW_PROTECT, NON_RETAIN ..., alone on their line
};

// No keyword is shorter. Most first words of a line are mnemonics shorter
// than that (U, L, =, UN): FindBlockKeyword tells them without a call.
inline constexpr std::size_t kShortestBlockKeyword = 3;

// FindBlockKeyword for a word of kShortestBlockKeyword characters or more.
BlockKeyword FindLongBlockKeyword(std::string_view word);

// The kind of a word, in any case. A name such as Variable or Types is
// none; every VAR_ word (VAR_INPUT, VAR_TEMP ...) opens a section.
inline BlockKeyword FindBlockKeyword(std::string_view word)
{
    return word.size() < kShortestBlockKeyword ? BlockKeyword::None : FindLongBlockKeyword(word);
}

// The keyword that closes what `word` opens, in upper case: END_DATA_BLOCK
// for DATA_BLOCK, END_TYPE for TYPE, END_VAR for VAR_INPUT, END_CONST for
// CONST; empty for a word that opens nothing.
std::string_view ClosingKeyword(std::string_view word);

} // namespace tavrino::s7
