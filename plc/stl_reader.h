// The statements of STL (AWL), in German and English mnemonics: which of
// them access DB59, through the fully qualified operands (DB59.DBX 130.0) and
// through the DB and DI registers that AUF/OPN, TDB/CDB, CALL and the fully
// qualified operands set, and the address registers that a pointer constant
// loads (LAR1 P#DBX 10.0, then L DBW [AR1,P#2.0]). The reader takes a block's
// lines one by one: the label, the mnemonic (stl_mnemonics.h), the operand
// (stl_operand.h) and the parameters of a CALL over the lines that follow
// it. Until the block's first label or jump it reads straight down; from
// there it keeps the statements that jump, set a register or may reach a DB
// (a few bytes and the operand each), and at the block's end carries the
// registers over the block's flow graph to a fixed point (stl_registers.h)
// and reads the kept statements with them. The accesses of a block are held
// until its end, for its assignments to learn whether another assignment
// of their bit can follow them in the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "block_calls.h"
#include "reader_options.h"
#include "stl_mnemonics.h"
#include "stl_registers.h"

namespace tavrino::plc {

struct StlOperand;

class StlReader {
public:
    explicit StlReader(const ReaderOptions& options);
    StlReader(const StlReader&) = delete;
    StlReader& operator=(const StlReader&) = delete;

    // A block starts: every register unknown, nothing kept. What an earlier
    // block left unflushed is dropped.
    void StartBlock();
    // One line of a statement section, numbered from 1. A caller that has
    // read the line's first word already (it starts the text) tells its
    // length, so that it is not read again. Inline: most lines are no
    // CALL's parameters, and go straight to the statement.
    static constexpr std::size_t kWordUnread = SIZE_MAX;
    void Line(std::string_view text, std::size_t line, AccessEmitter& out,
              std::size_t firstWord = kWordUnread)
    {
        if (inCall_ && CallLine(text, line, out)) {
            return;
        }
        Statement(text, line, out, firstWord);
    }
    // The block ends (or the source, or its STL): its accesses go out, in
    // line order, with what a CALL still holds, and the next line starts
    // afresh as a block does.
    void Flush(AccessEmitter& out);

    // True when the line reads as an STL statement: a known mnemonic (after
    // an optional label) followed by a blank, the end or, for the nesting
    // mnemonics, '('; and no ':=' except in a CALL.
    static bool LooksLikeStatement(std::string_view text);

private:
    // What a line is to the reader.
    enum class Form : std::uint8_t { Stl, NotStl, Parameters };
    // What a statement does to the address registers.
    enum class AddressOp : std::uint8_t { None, Load1, Load2, Transfer1, Transfer2, Exchange, Add1, Add2 };
    // A statement as it is read and run: its operand (the line without
    // comment when it is no STL, the parameters of a CALL).
    struct Step {
        std::string_view text;
        Form form = Form::Stl;
        StlOp op = StlOp::Other;
        AddressOp address = AddressOp::None;
        bool sets = false; // '=' or S: makes a bit 1
    };
    // A statement kept until its block's flow is known; its text in text_.
    struct Kept {
        std::size_t line = 0;
        std::uint32_t text = 0;
        std::uint32_t size = 0;
        Form form = Form::Stl;
        StlOp op = StlOp::Other;
        AddressOp address = AddressOp::None;
        bool sets = false;
        bool changesRegisters = false;
        // Its accesses were found when it was kept; what it leaves in the
        // DB and DI registers, when it sets them.
        bool done = false;
        bool setsDb = false;
        bool setsDi = false;
        StlRegister db;
        StlRegister di;
    };
    enum class Mode : std::uint8_t {
        Straight, // no label or jump yet: read as it comes
        Keeping,  // kept for the flow graph
        TooLong,  // beyond what is kept: read as it comes, every label unknown
    };

    // How a statement or a CALL's parameter uses its operand.
    struct OperandUse {
        AccessKind kind = AccessKind::Read;
        bool assignment = false; // STL's '='
        bool memory = true;      // the mnemonic takes an operand in memory at all
        bool fits = true;        // ... and one of the operand's width
        bool opensBlock = false; // a fully qualified access leaves its block in the DB register
    };

    // A line after a CALL: true when it is one of its parameters, read;
    // false when the CALL has ended and the line is a statement.
    bool CallLine(std::string_view text, std::size_t line, AccessEmitter& out);
    void Statement(std::string_view text, std::size_t line, AccessEmitter& out, std::size_t firstWord);
    // A statement read: run now, or kept.
    void Take(const Step& step, std::string_view label, StlFlow flow, std::string_view target,
              bool changesRegisters, std::size_t line, AccessEmitter& out);
    // Runs a statement on now_: its accesses to `out`, then what it does to
    // the registers.
    void Run(const Step& step, std::size_t line, AccessEmitter& out);
    void RunOperand(const Step& step, const StlOperand& operand, std::size_t line, AccessEmitter& out);
    static bool IndependentOfRegisters(const StlOperand& operand);
    void RunKept(const Kept& kept, AccessEmitter& out);
    void RunAddressOp(const Step& step);
    Step KeptStep(const Kept& kept) const;
    // The kept statements through the flow graph, and read with the states
    // found; `labelsOpen` when the block goes on beyond them.
    void Replay(bool labelsOpen);
    // The held accesses out, the assignments told whether they are
    // exclusive when `exclusiveKnown`.
    void Release(AccessEmitter& out, bool exclusiveKnown);
    void MarkExclusive();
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
    void EmitViaRegister(const StlRegister& reg, s7::BlockRegister which, const s7::DataAddress& address,
                         AccessKind kind, bool assignment, std::size_t line, AccessEmitter& out);
    void EmitThroughAddressRegister(const StlOperand& operand, const OperandUse& use,
                                    const StlRegisters& registers, std::size_t line, AccessEmitter& out);

    const ReaderOptions& options_;
    // The registers as the statement being run finds them.
    StlRegisters now_;
    // A CALL whose parameters continue on the following lines, and the
    // registers its parameters are read with.
    bool inCall_ = false;
    StlRegisters callState_;
    // The block it calls, and the accesses of a counted copy held until
    // its COUNT is known.
    BlockCall call_;
    HeldAccesses callHeld_;

    Mode mode_ = Mode::Straight;
    // Between an SPL/JL and the end of the unlabelled SPA/JU lines after it.
    bool inJumpList_ = false;
    // The operand of an L P#... whose pointer ACCU1 still holds, for a LAR1
    // or LAR2 without operand.
    std::string accuPointer_;
    // The kept statements, their texts, their flow, and the registers where
    // keeping started.
    std::vector<Kept> kept_;
    std::string text_;
    StlFlowGraph graph_;
    StlRegisters entry_;
    // The accesses held until the block ends, and where each was made: the
    // kept statement, or kStraight before any was kept.
    static constexpr std::uint32_t kStraight = UINT32_MAX;
    std::vector<Access> held_;
    std::vector<std::uint32_t> heldAt_;
    // Where the accesses of the kept statements start among them; the order
    // they go out in.
    std::size_t replayFrom_ = SIZE_MAX;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> merged_;
    std::uint32_t at_ = kStraight;
    bool exclusiveLost_ = false;
    AccessEmitter hold_;
    AccessEmitter drop_;
};

} // namespace tavrino::plc
