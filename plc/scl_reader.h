// The statements of SCL, classic and TIA: its absolute operands of DB59
// (DB59.DX130.0, DB59.DW[79], WORD_TO_BLOCK_DB(59).DX[130, 0],
// %DB59.DBX130.0) and the members of DB59 named through its symbol. A
// statement may run over several lines, so the reader keeps, from line to
// line, an open comment or pragma, the parentheses, the depth of IF, CASE
// and the loops, and the last operand until the token after it shows whether
// it is written; and for each open call the block it calls (block_calls.h),
// whose declaration or copy instruction says how its actuals are used.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "block_calls.h"
#include "reader_options.h"

namespace tavrino::plc {

class SclReader {
public:
    explicit SclReader(const ReaderOptions& options) : options_(options) {}

    // A block starts: nothing carries over from the one before.
    void StartBlock();
    // One line of a statement section, numbered from 1.
    void Line(std::string_view text, std::size_t line, AccessEmitter& out);
    // Hands on the operand that still waits for the token after it (at the
    // end of a block or of the source).
    void Flush(AccessEmitter& out);

    // Inside a comment or pragma that an earlier line opened.
    bool Continuing() const
    {
        return open_ != Open::None;
    }
    // Passes over the rest of that comment or pragma; returns what follows it
    // on the line (empty while it goes on).
    std::string_view SkipContinuation(std::string_view text);

    // True when the line shows SCL: an assignment (:=, =>, +=), a statement
    // keyword (IF, FOR, RETURN, REGION ...) first, a comment section, or a
    // call (a name followed by a parenthesis).
    static bool LooksLikeStatement(std::string_view text);

private:
    enum class Token { None, Name, Operand, Assign, Output, Compound, Open, Close, Comma, Semicolon, Other };
    enum class Open { None, Comment, SlashComment, Pragma };

    void Next(Token token, AccessEmitter& out);
    void Settle(Token next, AccessEmitter& out);
    // An operand that may be DB59: its address, else why it cannot be
    // placed, and the range of a whole ARRAY or STRUCT of DB59 (what a
    // block's parameter may take).
    void OperandFound(const std::optional<s7::DataAddress>& address, std::size_t line, AccessEmitter& out,
                      std::string_view reason = "no address", const std::optional<s7::DataRange>& range = {});
    // The token after a ':=' to a bit, and the one after it, decide whether
    // the assignment may make the bit 1.
    void SettleWrite(Token next, AccessEmitter& out);
    // The tokens of a counted copy's COUNT.
    void CountToken(Token token);
    // A call's parenthesis opens or closes.
    void CallOpens();
    void CallCloses(AccessEmitter& out);
    void OtherOperand(AccessEmitter& out);
    std::size_t Word(std::string_view text, std::size_t start, std::size_t line, AccessEmitter& out);
    std::size_t Numbered(std::string_view text, std::size_t at, std::int64_t block, std::size_t line,
                         AccessEmitter& out);
    std::size_t PanelMember(std::string_view text, std::size_t at, std::size_t line, AccessEmitter& out);
    std::size_t Quoted(std::string_view text, std::size_t start, std::size_t line, AccessEmitter& out);

    const ReaderOptions& options_;
    Open open_ = Open::None;
    // For each open parenthesis: does it hold a call's parameters? Deeper
    // nesting than this is counted, not kept.
    std::vector<bool> parens_;
    std::size_t parenOverflow_ = 0;
    int control_ = 0; // IF, CASE, FOR, WHILE, REPEAT around the statement
    Token previous_ = Token::None;
    struct Pending {
        std::size_t line = 0;
        s7::DataAddress address;
        bool actual = false;                           // the whole actual of a call's parameter
        AccessKind actualKind = AccessKind::ReadWrite; // what the parameter's direction makes of it
    };
    std::optional<Pending> pending_;
    // A write of a bit by ':=' until its value shows (FALSE alone or not).
    std::optional<Access> write_;
    bool writeOfFalse_ = false;
    // The word or name just read: a call's block, a parameter, FALSE.
    std::string name_;
    // The value of the number just read, while Next takes it.
    std::optional<std::int64_t> number_;
    // The calls whose parentheses are open, innermost last (at most
    // kParenDepth); the one that holds the accesses of a counted copy.
    struct CallFrame {
        BlockCall call;
        std::string parameter;
        enum class Count { None, Expected, Constant, NotConstant } count = Count::None;
        std::optional<std::int64_t> countValue;
    };
    std::vector<CallFrame> calls_;
    HeldAccesses held_;
    std::size_t holdingFrame_ = 0; // calls_ index + 1 of the holding frame; 0: none
};

} // namespace tavrino::plc
