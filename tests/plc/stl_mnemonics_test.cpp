// The mnemonic table: found through its hash in any case and either
// language, and the token a mnemonic is written as.
#include "plc/stl_mnemonics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tavrino::plc {
namespace {

// StlOp::Other and an empty result differ: "BEB" or "U(" is a known mnemonic without an operation
// of its own in this table, while "UU" is no mnemonic at all.
TEST(StlMnemonics, FoundInAnyCaseInGermanAndEnglish)
{
    struct Case {
        std::string_view token;
        std::optional<StlOp> op;
    };
    // The one-character tokens include a byte beyond ASCII and a NUL, which must be looked up
    // without matching. The NUL needs its explicit length, since a view made from the bare literal
    // would be empty and only repeat the empty case.
    for (const Case& c : std::initializer_list<Case>{
             {"U", StlOp::BitRead},
             {"a", StlOp::BitRead},
             {"XN", StlOp::BitRead},
             {"=", StlOp::Assign},
             {"fp", StlOp::Edge},
             {"TAR2", StlOp::TransferAddress},
             {"AUF", StlOp::Open},
             {"opn", StlOp::Open},
             {"CDB", StlOp::Swap},
             {"UC", StlOp::CallPlain},
             {"SPBNB", StlOp::Jump},
             {"JNBI", StlOp::Jump},
             {"LOOP", StlOp::Jump},
             {"ju", StlOp::JumpAlways},
             {"SPL", StlOp::JumpList},
             {"BEU", StlOp::EndAlways},
             {"BEB", StlOp::Other},
             {"U(", StlOp::Other},
             {")MCR", StlOp::Other},
             {"==I", StlOp::Other},
             {"RND+", StlOp::Other},
             {"+AR1", StlOp::Other},
             // One character, in either case.
             {"l", StlOp::Load},
             {"T", StlOp::Transfer},
             {"r", StlOp::SetReset},
             {"+", StlOp::Other},
             {"E", std::nullopt},
             {"\xE4", std::nullopt},
             {std::string_view("\0", 1), std::nullopt},
             // No mnemonic: empty, unknown, longer than any, a label.
             {"", std::nullopt},
             {"UU", std::nullopt},
             {"SPBNBSPBN", std::nullopt},
             {"M001", std::nullopt},
             {"DB59", std::nullopt},
         }) {
        EXPECT_EQ(FindMnemonic(c.token), c.op) << c.token;
    }
}

TEST(StlMnemonics, TheTokenAtTheCursor)
{
    struct Case {
        std::string_view text;
        std::string_view token;
    };
    // Signs and parentheses belong to the token when a mnemonic is written with them: "rnd-" keeps
    // its sign, but "RNDX+" stops before it. Likewise "==I" is taken whole, while "=DB59.DBX 1.0"
    // gives just "=".
    for (const Case& c : std::initializer_list<Case>{
             {"  L DBW 79", "L"},
             {"U(", "U("},
             {"MCR(", "MCR("},
             {"rnd- ;", "rnd-"},
             {"RNDX+", "RNDX"},
             {"=DB59.DBX 1.0", "="},
             {"==I", "==I"},
             {")MCR", ")MCR"},
             {"+AR1 P#2.0", "+AR1"},
             {"<>R;", "<>R"},
             {"*I// comment", "*I"},
             {"LAR1 \"P\"", "LAR1"},
         }) {
        s7::Cursor cursor(c.text);
        // The token comes back as it is written, without leading blanks and not in upper case, so
        // "rnd-" stays small.
        EXPECT_EQ(ReadMnemonic(cursor), c.token) << c.text;
    }
}

} // namespace
} // namespace tavrino::plc
