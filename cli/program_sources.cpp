#include "program_sources.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tavrino::cli {

bool ReadPanelSymbolOption(ArgumentReader& args, std::string& symbol)
{
    std::string_view value;
    if (!args.Value("--db59", value)) {
        return false;
    }
    // "Panel" as the source writes it, or Panel as the shell leaves it.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.empty()) {
        throw UsageError("--db59 needs the symbol of DB59");
    }
    symbol = std::string(value);
    return true;
}

void CheckStandardInputOnce(std::span<const std::string_view> operands, std::string_view command)
{
    if (std::count(operands.begin(), operands.end(), "-") > 1) {
        throw UsageError(std::string(command) + " reads standard input (-) only once");
    }
}

std::string InputName(std::string_view operand)
{
    return operand == "-" ? "(standard input)" : std::string(operand);
}

std::istream* OpenInput(std::string_view operand, std::istream& in, std::ifstream& file, std::string& error)
{
    if (operand == "-") {
        return &in;
    }
    file.open(std::string(operand), std::ios::binary);
    if (!file) {
        error = "cannot open '" + std::string(operand) + "': " + std::generic_category().message(errno);
        return nullptr;
    }
    return &file;
}

plc::SymbolResolver PanelMemberResolver(std::span<const std::string_view> files, std::string_view symbol)
{
    // TODO(merge with the declaration reader of `tavrino-cli source`): find
    // the declaration of DB59 among `files` (a DATA_BLOCK named `symbol` or
    // numbered 59, with the TYPEs it is built from), lay it out, and return
    // a resolver over that layout. Standard input ("-") is streamed once by
    // the commands, so it must be kept for them if it is read here. Until
    // then there is no layout, and every symbolic access to DB59 is listed
    // as unresolved.
    static_cast<void>(files);
    static_cast<void>(symbol);
    return {};
}

} // namespace tavrino::cli
