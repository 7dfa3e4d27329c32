#include "program_sources.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "plc/block_interfaces.h"
#include "plc/line_reader.h"
#include "plc/program_declarations.h"
#include "plc/source_reader.h"

#ifdef _WIN32
#include <cstdio>
#include <io.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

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

namespace {

std::string CannotOpen(std::string_view operand, int error)
{
    return "cannot open '" + std::string(operand) + "': " + std::generic_category().message(error);
}

// Whether `path` is there and may be read, without opening it; errno says
// why not.
bool Readable(const std::string& path)
{
#ifdef _WIN32
    return _access(path.c_str(), 4) == 0; // 4: read permission
#else
    return access(path.c_str(), R_OK) == 0;
#endif
}

// How many FILEs may stay open at once: at most `wanted`, and no more than
// half of what the process may open, so that a tight limit (ulimit -n)
// leaves room for the file opened at its turn.
std::size_t KeptOpenAtMost(std::size_t wanted)
{
#ifdef _WIN32
    const auto limit = static_cast<std::size_t>(std::max(_getmaxstdio(), 0));
#else
    rlimit limits{};
    if (getrlimit(RLIMIT_NOFILE, &limits) != 0 || limits.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    const auto limit = static_cast<std::size_t>(limits.rlim_cur);
#endif
    return std::min(wanted, limit / 2);
}

std::string ReadAll(std::istream& in)
{
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

ProgramFiles::ProgramFiles(std::span<const std::string_view> operands, std::istream& in)
    : keptAtMost_(KeptOpenAtMost(kKeptOpen))
{
    files_.reserve(operands.size());
    for (const std::string_view operand : operands) {
        File& file = files_.emplace_back();
        file.operand = operand;
        if (operand == "-") {
            file.stream = &in;
        } else if (kept_ < keptAtMost_) {
            Open(file);
        } else if (!Readable(std::string(operand))) {
            file.error = CannotOpen(operand, errno);
        }
    }
}

bool ProgramFiles::Open(File& file)
{
    auto stream = std::make_unique<std::ifstream>(std::string(file.operand), std::ios::binary);
    if (!*stream) {
        file.error = CannotOpen(file.operand, errno);
        return false;
    }
    file.stream = stream.get();
    file.owned = std::move(stream);
    file.kept = true;
    ++kept_;
    return true;
}

void ProgramFiles::Close(File& file)
{
    if (file.kept) {
        file.kept = false;
        --kept_;
    }
    file.owned.reset();
    file.stream = nullptr;
}

plc::ReaderOptions ProgramFiles::OptionsFor(const std::string& symbol, std::ostream& err)
{
    plc::ReaderOptions options;
    options.db59Symbol = symbol;
    auto interfaces = std::make_shared<plc::BlockInterfaces>();
    plc::ProgramDeclarations declarations;
    for (File& file : files_) {
        // A file that cannot be opened is the command's to report.
        if (!file.error.empty() || (file.stream == nullptr && !Open(file))) {
            continue;
        }
        // tellg() fails where the bytes cannot be read again from the start.
        if (file.operand == "-" || file.stream->tellg() < 0) {
            auto bytes = std::make_unique<std::istringstream>(ReadAll(*file.stream));
            Close(file);
            file.stream = bytes.get();
            file.owned = std::move(bytes);
        }
        // The parameters of the blocks: a block may be called before its
        // declaration, or in another file.
        interfaces->Read(*file.stream);
        file.stream->clear();
        file.stream->seekg(0);
        if (!symbol.empty()) {
            declarations.Read(InputName(file.operand), *file.stream);
            file.stream->clear();
            file.stream->seekg(0);
        }
        if (kept_ > keptAtMost_) {
            Close(file);
        }
    }
    if (!interfaces->Empty()) {
        options.interfaces = std::move(interfaces);
    }
    if (symbol.empty()) {
        return options;
    }
    options.resolver = declarations.Db59Members(symbol);
    for (const std::string& note : declarations.Notes()) {
        err << kProgram << ": " << note << ".\n";
    }
    return options;
}

ProgramFiles::Content ProgramFiles::Read(std::size_t index, const plc::ReaderOptions& options,
                                         const plc::AccessSink& sink, std::string* other)
{
    File& file = files_[index];
    if (file.stream == nullptr && (!file.error.empty() || !Open(file))) {
        return Content::NotOpened;
    }
    plc::LineReader lines(*file.stream);
    Content content = Content::Other;
    if (plc::LooksLikeProgramSource(lines.Head(kSourceHead))) {
        plc::ReaderOptions fileOptions = options;
        fileOptions.hint = plc::LanguageOfFileName(file.operand);
        plc::SourceReader reader(std::move(fileOptions), sink);
        std::string_view line;
        while (lines.Next(line)) {
            reader.Line(line);
        }
        reader.EndOfSource();
        content = lines.Failed() ? Content::NotRead : Content::Program;
    } else if (other != nullptr) {
        *other = lines.Rest();
        content = lines.Failed() ? Content::NotRead : Content::Other;
    }
    Close(file);
    return content;
}

} // namespace tavrino::cli
