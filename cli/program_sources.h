// What xref and coverage share when they read PLC program sources: the
// --db59 option, and the FILE operands, each opened once and read one way:
// a folder stands for the program sources in it, a file met twice is read
// once, and each line is read as UTF-8, or as Windows-1252 (what STEP 7
// writes) when it is not valid UTF-8.
#pragma once

#include <cstddef>
#include <deque>
#include <future>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "plc/access.h"
#include "plc/reader_options.h"

namespace tavrino::cli {

// Enough of a file's start to tell a program source from a tag table.
inline constexpr std::size_t kSourceHead = 64 * 1024;

// After ArgumentReader::Next(): true when the argument was `--db59 NAME`,
// now stored in `symbol` without surrounding double quotes. Throws
// UsageError for an empty NAME.
bool ReadPanelSymbolOption(ArgumentReader& args, std::string& symbol);

// Throws UsageError when "-" stands more than once among the operands:
// standard input can be read once.
void CheckStandardInputOnce(std::span<const std::string_view> operands, std::string_view command);

// "tags.csv", or "(standard input)" for "-": the name in messages.
std::string InputName(std::string_view operand);

// The FILE operands of xref and coverage ("-" for standard input), each
// opened once, in order, before any is read: a FILE that cannot be opened is
// known before the first row is written, and its accesses are read from
// that open. (A FIFO's writer must therefore run beside the program, as
// with <(...), since its open waits for it.)
//
// A folder stands for the files in it and its subfolders whose names end in
// .awl, .scl, .stl, .db or .udt (in any case), in the sorted order of their
// paths; a folder without any is an error of its own. A file given twice,
// or met again through a folder, is read once, where it first stands (the
// same file by device and inode, or by its canonical path where there are
// none).
//
// OptionsFor reads every file for the parameters of the blocks it declares
// and for its declarations, and then Read for its accesses: a file is read
// again from its start. When every file is a regular one, OptionsFor opens
// each once more by its name, on a thread of its own, while Read goes on:
// the readers wait for it only where a call's parameter or a member of DB59
// needs it. Standard input, a pipe or a FIFO cannot be read twice: with
// --db59 its bytes are kept in memory (like standard input's, which a shell
// hands over as a pipe as often as not), and every file is read for it
// before Read; without, neither its parameters nor its declarations are
// read.
//
// A process may keep only so many files open (1024 descriptors on Linux by
// default, 512 C streams on Windows), and users run xref src/*.awl over whole
// projects: the first kKeptOpen FILEs (fewer when the process may open only
// a few) are kept open until their turn, and each after them is only checked
// for being there and readable, and opened at its turn.
class ProgramFiles {
public:
    static constexpr std::size_t kKeptOpen = 128;

    ProgramFiles(std::span<const std::string_view> operands, std::istream& in);

    // The files to read, in order: the FILE operands, each folder replaced
    // by its files, each file once. Indices below count in this list.
    std::span<const std::string_view> Names() const
    {
        return names_;
    }

    // Why FILE `file` cannot be opened ("cannot open 'x.awl': No such file
    // or directory"); empty when it can.
    const std::string& OpenError(std::size_t file) const
    {
        return files_[file].error;
    }
    // Says on `err`, an error line each, why each FILE that cannot be
    // opened cannot be; false when there was one. Called before anything
    // is read or written, so that a wrong name costs no half-written output
    // and is the first thing said.
    bool AllOpen(std::ostream& err) const;

    // What the readers are told: the parameters of the blocks declared among
    // the FILEs, the symbol of DB59 and its members, laid out from its
    // declaration among the FILEs (DATA_BLOCK "NAME" when --db59 gives one,
    // else DATA_BLOCK DB 59), which are read for it here; a file is read
    // whole for declarations only when a quick look finds one in it. What
    // keeps members from being placed goes to `err`, a line each, before
    // anything Read says there.
    plc::ReaderOptions OptionsFor(const std::string& symbol, std::ostream& err);

    enum class Content {
        Program,   // STL or SCL: its accesses went to the sink
        Other,     // no program source; what it holds is in `other`, when asked for
        NotOpened, // OpenError says why
        NotRead,   // a read failed on the way
    };
    // Reads FILE `file` from its start, once: hands the accesses of a program
    // source to `sink`, read with `options` and the language its name
    // suggests, says on `err` where free text before its first block was
    // skipped, and lets go of the file.
    Content Read(std::size_t file, const plc::ReaderOptions& options, const plc::AccessSink& sink,
                 std::ostream& err, std::string* other = nullptr);

private:
    struct File {
        std::string_view operand;
        std::unique_ptr<std::istream> owned; // the open file, or the bytes kept of a pipe
        std::istream* stream = nullptr;      // nullptr while not open
        bool kept = false;                   // an open file, counted in kept_
        std::string error;
    };
    bool Open(File& file);
    void Close(File& file);
    // The files OptionsFor reads, by name, when each is a regular file.
    std::optional<std::vector<std::string>> RegularFiles(const std::string& symbol) const;
    // The notes of a first pass made on its own thread, once: waits for it.
    void TellLaterNotes(std::ostream& err);

    void Add(std::string_view name, std::string error = {});

    std::deque<std::string> paths_;       // the files found in folders, never moved
    std::vector<std::string_view> names_; // one per file
    std::vector<File> files_;
    std::size_t keptAtMost_;                      // kKeptOpen, or less under a tight limit of the process
    std::size_t kept_ = 0;                        // the files open now
    std::shared_future<plc::ProgramFacts> later_; // until its notes are told
};

} // namespace tavrino::cli
