/*
 * Turns the arguments of xref into a table of DB59 accesses on the output and a summary on the
 * error stream. Arguments are checked first, then the sources are opened, then read one after
 * another. Each read reports its accesses through a callback that writes the row at once and
 * updates counters shared by all files. A file that fails changes the exit status but does not
 * stop the loop, so the table can still be closed and the summary written at the end.
 */
#include "xref.h"

#include <string>
#include <vector>

#include "arguments.h"
#include "core/panel_catalogue.h"
#include "core/panel_coverage.h"
#include "exit_status.h"
#include "output.h"
#include "program_sources.h"
#include "reports.h"

namespace tavrino::cli {
namespace {

// The part of --help under the synopsis, indented there by six blanks.
constexpr std::string_view kXrefHelp = R"(Lists every access to DB59 in the PLC program sources FILE... (- for
standard input), one row each, in file and line order: STL (AWL, in
German or English mnemonics) and SCL, as STEP 7 and TIA Portal export
them (.awl, .stl, .scl) or the editor copies them (Netzwerk 1 : Titel);
the content decides the language, and free text before the first block
is skipped. A folder stands for its .awl, .scl, .stl, .db and .udt files
and those of its subfolders, a file met twice is read once. Lines in
UTF-8 or Windows-1252. Columns:
file, line, block (as the source names it: FC 12, "Panel_Status"),
access (read, write, read-write or unresolved), address (DB59.DBX130.0,
DB59.DBW79, a block copy's range as its ANY pointer P#DB59.DBX262.0
BYTE 32; empty when unresolved), screen and item (the panel items the
access covers, joined by "; "; more than 32 as the first and the last
with their number), meaning (as identify names the address), reason
(why a row is unresolved; empty otherwise). Default: CSV; json writes
one array of objects. Rows are written as the sources are read; a
summary line goes to standard error with the accesses, the unresolved,
the bits written twice and the writes to panel inputs (as coverage
finds them).
STL: U UN O ON X XN (A AN), L and LAR1/2 read; =, S, R, T and TAR1/2
write; FP and FN read and write. Short operands (DBX 130.0, DIW 79) go
through the DB and DI registers, which AUF/OPN, TDB/CDB and fully
qualified operands (DB59.DBX 130.0) set; both are unknown at the start
of a block, the DB register after CALL, UC and CC, and at a jump label
a register keeps only what every jump there agrees on.
SCL: DB59.DX130.0, DB59.DB12, DB59.DW79, DB59.DD1006, DB59.DX[130, 0],
WORD_TO_BLOCK_DB(59).DW79 and %DB59.DBX130.0; the target of := is
written, every other occurrence read, TIA's += read and written.
The actual of a block's parameter (:=) is read for an input, written for
an output and both for an in/out, when the block's declaration (FUNCTION,
FUNCTION_BLOCK) stands among the FILEs; else it may be read and written.
TIA's => and RET_VAL write. An ANY pointer handed to a parameter
(P#DB59.DBX 262.0 BYTE 32) and a whole ARRAY or STRUCT of DB59 are the
range the block works on. Block copies and fills (SFC 20 BLKMOV, SFC 81
UBLKMOV, SFC 21 FILL, MOVE_BLK, UMOVE_BLK, FILL_BLK) read their source
and write their destination; MOVE_BLK's element counts COUNT times.
Unresolved: what might reach DB59 but cannot be placed, such as a short
operand while its register is unknown, an indirect access (DBW [MD 10],
W [AR1,P#0.0], DB59.DX[i, 0]), DB59 handed to a block (CALL FB 3, DB 59),
a COUNT that is not a constant, or a line that names DB59 but does not
read as STL or SCL. A pointer that L or LAR loads (P#DB59.DBX 0.0) is an
address, not an access.
A member (DB59.Endlagen.Gruppe[3].F03_Minus) is placed by the
declaration of DB59 among the FILEs (DATA_BLOCK DB 59, as source writes
it, or the instance of an FB declared there; its TYPEs in any FILE),
laid out as a standard block. A member that is no bit, byte, word or
double word, a variable index, or a missing declaration leaves the
access unresolved.
--excel      CSV for a spreadsheet: UTF-8 with a byte-order mark, ';'
             between cells, CRLF line ends
--db59 NAME  the symbol of DB59: AUF "NAME" opens DB59, "NAME".DW79 is
             DB59.DBW79, and "NAME".Endlagen... is a member, placed
             by DATA_BLOCK "NAME", else DATA_BLOCK DB 59.
)";

} // namespace

int RunXref(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
            std::ostream& err)
{
    TableFormatOption formatOption;
    std::string symbol;
    std::vector<std::string_view> files;
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        // The first reader that accepts the argument ends this pass; only what none of them takes
        // can be an unknown option or a FILE.
        if (args.EndsOptions() || formatOption.Read(args) || ReadPanelSymbolOption(args, symbol)) {
            continue;
        }
        if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for xref");
        }
        files.push_back(argument);
    }
    if (files.empty()) {
        throw UsageError("xref needs a FILE, or - for standard input");
    }
    CheckStandardInputOnce(files, "xref");
    // Settled only after the loop, since --format and --excel may stand anywhere among the
    // arguments.
    const OutputFormat format = formatOption.Format(OutputFormat::Csv);

    ProgramFiles sources(files, in);
    const std::span<const std::string_view> names = sources.Names();
    // Checked before the first row is written, so a FILE that cannot be opened ends the run with
    // the usage status and no partial table.
    if (!sources.AllOpen(err)) {
        return kExitUsage;
    }

    // Worked out once before the loop and passed to every Read, so all files are read under the
    // same settings.
    const plc::ReaderOptions options = sources.OptionsFor(symbol, err);
    XrefRows rows(out, format);
    XrefCounts counts;
    // What coverage would list as written twice and as panel inputs written,
    // counted without keeping the rows.
    DoubleAssignments assigned;
    const PanelInputs inputs(Catalogue().Items(), Catalogue().Ranges());
    int status = kExitOk;
    for (std::size_t file = 0; file < names.size(); ++file) {
        const std::string_view name = names[file];
        // The rows of a file are already written by the time its content value is known. The
        // callback captures by reference, so the counters and `assigned` carry over from file to
        // file.
        const auto content = sources.Read(
            file, options,
            [&](const plc::Access& access) {
                rows.Row(name, access);
                ++counts.accesses;
                // An access with neither address nor range also counts as unresolved. Its row is
                // already out; returning here keeps the code below from dereferencing an empty
                // value.
                if (access.kind == plc::AccessKind::Unresolved || (!access.address && !access.range)) {
                    ++counts.unresolved;
                    return;
                }
                // A range wins over an address, so a block copy counts with its whole extent: BYTE
                // 32 covers 256 bits, not just the first.
                const s7::BitSpan bits =
                    access.range ? s7::SpanOf(*access.range) : s7::SpanOf(*access.address);
                // Only assignments to a single address are collected; a range never counts towards
                // the bits written twice. The file index and block say where each assignment
                // stands.
                if (access.assignment && access.address) {
                    assigned.Add(bits.first, file, access.block, access.exclusive);
                }
                // Counts accesses, not inputs: one write whose bits touch several panel inputs
                // adds one.
                if (access.setsBit && !inputs.Touched(bits).empty()) {
                    ++counts.panelInputWrites;
                }
            },
            err);
        // `status` only ever moves from kExitOk to kExitRejected, so a later good file cannot hide
        // an earlier failure.
        switch (content) {
        // Still possible after AllOpen succeeded. Rows of other files may be out by now, so this
        // gives kExitRejected instead of kExitUsage.
        case ProgramFiles::Content::NotOpened:
            err << kProgram << ": error: " << sources.OpenError(file) << ".\n";
            status = kExitRejected;
            break;
        case ProgramFiles::Content::Other:
            err << kProgram << ": " << InputName(name) << ": neither STL nor SCL; not read.\n";
            status = kExitRejected;
            break;
        // Unlike the two cases above, this file counts as read in the summary, because rows from
        // it may already be in the table.
        case ProgramFiles::Content::NotRead:
            err << kProgram << ": error: could not read " << InputName(name)
                << "; its rows may be incomplete.\n";
            status = kExitRejected;
            ++counts.files;
            break;
        case ProgramFiles::Content::Program:
            ++counts.files;
            break;
        }
    }
    // Called even when no access was found or a file failed. If the output is broken, the summary
    // is left out and this status replaces the one from the loop.
    if (!rows.EndDocument()) {
        ReportUnwrittenOutput(err);
        return kExitRejected;
    }
    // Known only after the last file, since the two writes to a bit may stand in different
    // sources.
    counts.bitsWrittenTwice = assigned.Bits();
    err << kProgram << ": " << XrefSummary(counts) << ".\n";
    return status;
}

const Command kXrefCommand{
    "xref",
    "[--format csv|tsv|json] [--excel] [--db59 NAME] FILE...",
    "List every access to DB59 in PLC program sources",
    kXrefHelp,
    RunXref,
};

} // namespace tavrino::cli
