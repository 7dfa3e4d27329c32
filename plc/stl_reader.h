// The statements of STL (AWL), in German and English mnemonics: which of
// them access DB59, through the fully qualified operands (DB59.DBX 130.0) and
// through the DB and DI registers that AUF/OPN, TDB/CDB, CALL and the fully
// qualified operands set. The reader takes a block's lines one by one: the
// label, the mnemonic (stl_mnemonics.h), the operand (stl_operand.h) and the
// parameters of a CALL over the lines that follow it; stl_registers.h
// follows the registers down the statements and across the jumps.
#pragma once

#include <cstddef>
#include <string_view>

#include "block_calls.h"
#include "reader_options.h"
#include "stl_registers.h"

namespace tavrino::plc {

struct StlOperand;

class StlReader {
public:
    explicit StlReader(const ReaderOptions& options) : options_(options) {}

    // A block starts: both registers unknown, no labels.
    void StartBlock();
    // One line of a statement section, numbered from 1.
    void Line(std::string_view text, std::size_t line, AccessEmitter& out);
    // Hands on what a CALL still holds (at the end of a block or of the
    // source).
    void Flush(AccessEmitter& out);

    // True when the line reads as an STL statement: a known mnemonic (after
    // an optional label) followed by a blank, the end or, for the nesting
    // mnemonics, '('; and no ':=' except in a CALL.
    static bool LooksLikeStatement(std::string_view text);

private:
    // How a statement or a CALL's parameter uses its operand.
    struct OperandUse {
        AccessKind kind = AccessKind::Read;
        bool assignment = false; // STL's '='
        bool memory = true;      // the mnemonic takes an operand in memory at all
        bool fits = true;        // ... and one of the operand's width
        bool opensBlock = false; // a fully qualified access leaves its block in the DB register
    };

    void Statement(std::string_view text, std::size_t line, AccessEmitter& out);
    void Parameters(std::string_view text, std::size_t line, AccessEmitter& out);
    void Call(std::string_view operand, std::size_t line, AccessEmitter& out);
    void Parameter(std::string_view name, std::string_view actualText, std::size_t line, AccessEmitter& out);
    // The end of a CALL's parameters.
    void EndCall(AccessEmitter& out);
    // The access that a statement or a CALL's parameter makes with its
    // operand, read through `registers`: the one decision for both.
    void EmitAccess(const StlOperand& operand, const OperandUse& use, StlRegisters& registers,
                    std::size_t line, AccessEmitter& out);
    void EmitPointerRead(const StlOperand& operand, const StlRegisters& registers, std::size_t line,
                         AccessEmitter& out);
    void EmitViaRegister(const StlRegister& reg, const s7::DataAddress& address, AccessKind kind,
                         bool assignment, std::size_t line, AccessEmitter& out);

    const ReaderOptions& options_;
    StlRegisterTracker registers_;
    // A CALL whose parameters continue on the following lines, and the
    // registers its parameters are read with.
    bool inCall_ = false;
    StlRegisters callState_;
    // The block it calls, and the accesses of a counted copy held until
    // its COUNT is known.
    BlockCall call_;
    HeldAccesses held_;
};

} // namespace tavrino::plc
