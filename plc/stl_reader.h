// The statements of STL (AWL), in German and English mnemonics: which of
// them access DB59, through the fully qualified operands (DB59.DBX 130.0) and
// through the DB and DI registers that AUF/OPN, TDB/CDB, CALL and the fully
// qualified operands set. The registers are followed down the statements of
// a block; at a jump label they hold what every way there agrees on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader_options.h"

namespace tavrino::plc {

// Defined with the reader: a mnemonic's kind and an operand as far as DB59
// is concerned.
enum class StlOp : int;
struct StlOperand;

class StlReader {
public:
    explicit StlReader(const ReaderOptions& options) : options_(options) {}

    // A block starts: both registers unknown, no labels.
    void StartBlock();
    // One line of a statement section, numbered from 1.
    void Line(std::string_view text, std::size_t line, AccessEmitter& out);

    // True when the line reads as an STL statement: a known mnemonic (after
    // an optional label) followed by a blank, the end or, for the nesting
    // mnemonics, '('; and no ':=' except in a CALL.
    static bool LooksLikeStatement(std::string_view text);

    // What a register holds: a known block, or unknown.
    struct Register {
        bool known = false;
        std::int32_t block = 0;
    };
    struct Registers {
        Register db;
        Register di;
        bool reachable = true; // false after an unconditional jump or block end
    };

private:
    void Statement(std::string_view text, std::size_t line, AccessEmitter& out);
    void Parameters(std::string_view text, std::size_t line, AccessEmitter& out);
    void Call(std::string_view operand, std::size_t line, AccessEmitter& out);
    void Main(StlOp op, const StlOperand& operand, std::size_t line, AccessEmitter& out);
    void Pointer(const StlOperand& operand, const Registers& registers, std::size_t line, AccessEmitter& out);
    void Malformed(const StlOperand& operand, std::size_t line, AccessEmitter& out);
    void Through(const Register& reg, const s7::DataAddress& address, AccessKind kind, bool assignment,
                 std::size_t line, AccessEmitter& out);
    void AtLabel(std::string_view label);
    void JumpTo(std::string_view operand, const Registers& from);

    const ReaderOptions& options_;
    Registers state_;
    // A CALL whose parameters continue on the following lines, and the
    // registers its parameters are read with.
    bool inCall_ = false;
    Registers callState_;
    // The jumps of a jump list (SPL/JL) all start from the state at the SPL.
    bool inJumpList_ = false;
    Registers listState_;
    // Labels passed in this block, and the states that forward jumps carry
    // to labels still ahead (names in upper case).
    std::vector<std::string> passed_;
    std::vector<std::pair<std::string, Registers>> ahead_;
};

} // namespace tavrino::plc
