// What xref and coverage share when they read PLC program sources: the
// --db59 option, the inputs opened by name or as standard input, and the
// members of DB59 laid out from its declaration among the sources.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "plc/symbol_resolver.h"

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

// The stream of an operand: `in` for "-", else the file opened into `file`.
// Nullptr when the file cannot be opened, with the reason in `error`
// ("cannot open 'x.awl': No such file or directory").
std::istream* OpenInput(std::string_view operand, std::istream& in, std::ifstream& file, std::string& error);

// The members of DB59, laid out from its declaration among the FILE
// operands, for the symbolic accesses ("NAME".Member, DB59.Member): the
// DATA_BLOCK named NAME, else the one numbered 59, with the TYPEs of any of
// the files. Only the DATA_BLOCK and TYPE sections of a file are kept while
// it is read, so a large program costs no memory here.
class PanelMembers {
public:
    // Reads nothing when `symbol` is empty. Standard input ("-") is read
    // here whole and kept: Input() gives it to the command for its own read.
    PanelMembers(std::span<const std::string_view> files, std::string_view symbol, std::istream& in);

    // Empty when no declaration could be laid out: the members stay
    // unresolved.
    const plc::SymbolResolver& Resolver() const
    {
        return resolver_;
    }
    // What the command reads for "-".
    std::istream& Input()
    {
        return *input_;
    }
    // For standard error, one line each: a declaration that could not be
    // read, or that DB59's is missing or cannot be laid out.
    const std::vector<std::string>& Notes() const
    {
        return notes_;
    }

private:
    std::istream* input_;
    std::unique_ptr<std::istringstream> standardInput_;
    plc::SymbolResolver resolver_;
    std::vector<std::string> notes_;
};

} // namespace tavrino::cli
