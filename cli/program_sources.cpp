#include "program_sources.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "plc/block_interfaces.h"
#include "plc/line_reader.h"
#include "plc/program_declarations.h"
#include "plc/source_reader.h"
#include "project/windows1252.h"
#include "s7/characters.h"

#ifdef _WIN32
#include <cstdio>
#include <io.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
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

// What makes two names the same file: its device and inode, or its
// canonical path where there are none; empty when it cannot be told (the
// open reports why).
std::string FileIdentity(const std::string& path)
{
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? std::string() : canonical.string();
#else
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return {};
    }
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino);
#endif
}

// True when no byte of the text is 0x80 or above: eight at a time, without
// a branch for each.
bool IsAscii(std::string_view text)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + i, 8);
        any |= eight;
    }
    for (; i < text.size(); ++i) {
        any |= static_cast<unsigned char>(text[i]);
    }
    return (any & kHighBits) == 0;
}

// The line as UTF-8: as it stands when it is, else decoded from
// Windows-1252 into `buffer`. Decided line by line, so that sources of
// either kind joined into one file read right too.
std::string_view AsUtf8(std::string_view line, std::string& buffer)
{
    if (IsAscii(line) || s7::IsValidUtf8(line)) {
        return line;
    }
    buffer = project::DecodeWindows1252(line);
    return buffer;
}

} // namespace

ProgramFiles::ProgramFiles(std::span<const std::string_view> operands, std::istream& in)
    : keptAtMost_(KeptOpenAtMost(kKeptOpen))
{
    namespace fs = std::filesystem;
    std::set<std::string> seen;
    const auto addOnce = [&](std::string_view name) {
        const std::string identity = FileIdentity(std::string(name));
        if (identity.empty() || seen.insert(identity).second) {
            Add(name);
        }
    };
    for (const std::string_view operand : operands) {
        std::error_code error;
        if (operand == "-" || !fs::is_directory(fs::path(std::string(operand)), error)) {
            if (operand == "-") {
                Add(operand);
            } else {
                addOnce(operand);
            }
            continue;
        }
        std::vector<std::string> found;
        for (fs::recursive_directory_iterator
                 it(std::string(operand), fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error)) {
            std::error_code kind;
            if (it->is_regular_file(kind) && plc::IsSourceFileName(it->path().filename().string())) {
                found.push_back(it->path().string());
            }
        }
        if (error) {
            Add(operand, "cannot read the folder '" + std::string(operand) + "': " + error.message());
            continue;
        }
        if (found.empty()) {
            Add(operand, "the folder '" + std::string(operand) +
                             "' holds no program source (.awl, .scl, .stl, .db, .udt)");
            continue;
        }
        std::sort(found.begin(), found.end());
        for (std::string& path : found) {
            addOnce(paths_.emplace_back(std::move(path)));
        }
    }
    for (File& file : files_) {
        if (!file.error.empty()) {
            continue;
        }
        if (file.operand == "-") {
            file.stream = &in;
        } else if (kept_ < keptAtMost_) {
            Open(file);
        } else if (!Readable(std::string(file.operand))) {
            file.error = CannotOpen(file.operand, errno);
        }
    }
}

void ProgramFiles::Add(std::string_view name, std::string error)
{
    names_.push_back(name);
    File& file = files_.emplace_back();
    file.operand = name;
    file.error = std::move(error);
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

namespace {

// The first pass over the files: the parameters of the blocks they declare
// (a block may be called before its declaration, or in another file) and
// the declarations that lay out DB59.
class FirstPass {
public:
    explicit FirstPass(std::string symbol) : symbol_(std::move(symbol)) {}

    // A file's bytes, from its start; `in` is left at no particular place.
    void Read(std::istream& in, std::string_view name)
    {
        // The same pass looks for the words of a declaration, so that a
        // file without one is read only once here.
        plc::DeclarationWords words;
        {
            plc::LineReader lines(in, kBlock);
            lines.Tap([&words](std::string_view piece) { words.Scan(piece); });
            interfaces_->Read(lines);
        }
        if (words.Found()) {
            in.clear();
            in.seekg(0);
            plc::LineReader lines(in, kBlock);
            std::string_view line;
            while (lines.Next(line)) {
                declarations_.Line(AsUtf8(line, decoded_));
            }
            declarations_.EndFile(InputName(name));
        }
    }

    plc::ProgramFacts Finish()
    {
        plc::ProgramFacts facts;
        if (!interfaces_->Empty()) {
            facts.interfaces = std::move(interfaces_);
        }
        facts.resolver = declarations_.Db59Members(symbol_);
        facts.notes = declarations_.Notes();
        return facts;
    }

private:
    // Smaller blocks than the accesses are read in: the two passes may run
    // at once, and their buffers add up.
    static constexpr std::size_t kBlock = 64 * 1024;

    std::string symbol_;
    std::shared_ptr<plc::BlockInterfaces> interfaces_ = std::make_shared<plc::BlockInterfaces>();
    plc::ProgramDeclarations declarations_;
    std::string decoded_;
};

void TellNotes(const plc::ProgramFacts& facts, std::ostream& err)
{
    for (const std::string& note : facts.notes) {
        err << kProgram << ": " << note << ".\n";
    }
}

} // namespace

std::optional<std::vector<std::string>> ProgramFiles::RegularFiles(const std::string& symbol) const
{
    std::vector<std::string> paths;
    for (const File& file : files_) {
        if (!file.error.empty() || (file.operand == "-" && symbol.empty())) {
            continue;
        }
        std::error_code error;
        if (file.operand == "-" || !std::filesystem::is_regular_file(std::string(file.operand), error)) {
            return std::nullopt;
        }
        paths.emplace_back(file.operand);
    }
    return paths;
}

bool ProgramFiles::AllOpen(std::ostream& err) const
{
    bool all = true;
    for (const File& file : files_) {
        if (!file.error.empty()) {
            err << kProgram << ": error: " << file.error << ".\n";
            all = false;
        }
    }
    return all;
}

plc::ReaderOptions ProgramFiles::OptionsFor(const std::string& symbol, std::ostream& err)
{
    plc::ReaderOptions options;
    options.db59Symbol = symbol;
    // Files that can be opened again are read for it on a thread of their
    // own, beside the reading of their accesses. A file that cannot be
    // opened there is the command's to report, when it reads the file.
    if (std::optional<std::vector<std::string>> paths = RegularFiles(symbol)) {
        options.later =
            std::async(std::launch::async | std::launch::deferred, [symbol, paths = std::move(*paths)] {
                FirstPass pass(symbol);
                for (const std::string& path : paths) {
                    std::ifstream in(path, std::ios::binary);
                    if (in) {
                        pass.Read(in, path);
                    }
                }
                return pass.Finish();
            }).share();
        later_ = options.later;
        return options;
    }
    FirstPass pass(symbol);
    for (File& file : files_) {
        // A file that cannot be opened is the command's to report.
        if (!file.error.empty() || (file.stream == nullptr && !Open(file))) {
            continue;
        }
        // tellg() fails where the bytes cannot be read again from the start.
        if (file.operand == "-" || file.stream->tellg() < 0) {
            if (symbol.empty()) {
                continue;
            }
            auto bytes = std::make_unique<std::istringstream>(ReadAll(*file.stream));
            Close(file);
            file.stream = bytes.get();
            file.owned = std::move(bytes);
        }
        pass.Read(*file.stream, file.operand);
        file.stream->clear();
        file.stream->seekg(0);
        if (kept_ > keptAtMost_) {
            Close(file);
        }
    }
    const plc::ProgramFacts facts = pass.Finish();
    options.interfaces = facts.interfaces;
    options.resolver = facts.resolver;
    TellNotes(facts, err);
    return options;
}

void ProgramFiles::TellLaterNotes(std::ostream& err)
{
    if (later_.valid()) {
        TellNotes(later_.get(), err);
        later_ = {};
    }
}

ProgramFiles::Content ProgramFiles::Read(std::size_t index, const plc::ReaderOptions& options,
                                         const plc::AccessSink& sink, std::ostream& err, std::string* other)
{
    File& file = files_[index];
    if (file.stream == nullptr && (!file.error.empty() || !Open(file))) {
        TellLaterNotes(err);
        return Content::NotOpened;
    }
    plc::LineReader lines(*file.stream);
    // While every byte read is ASCII, so is every line: most sources are,
    // and their lines need no look of their own.
    bool ascii = true;
    lines.Tap([&ascii](std::string_view piece) { ascii = ascii && IsAscii(piece); });
    Content content = Content::Other;
    if (plc::LooksLikeProgramSource(lines.Head(kSourceHead))) {
        plc::ReaderOptions fileOptions = options;
        fileOptions.hint = plc::LanguageOfFileName(file.operand);
        plc::SourceReader reader(std::move(fileOptions), sink);
        std::string decoded;
        std::string_view line;
        while (lines.Next(line)) {
            reader.Line(ascii ? line : AsUtf8(line, decoded));
        }
        reader.EndOfSource();
        TellLaterNotes(err);
        if (const std::optional<std::size_t> freeText = reader.FreeText()) {
            err << kProgram << ": " << InputName(file.operand) << ':' << *freeText
                << ": free text before the first block; skipped.\n";
        }
        content = lines.Failed() ? Content::NotRead : Content::Program;
    } else if (other != nullptr) {
        *other = lines.Rest();
        content = lines.Failed() ? Content::NotRead : Content::Other;
    }
    TellLaterNotes(err);
    Close(file);
    return content;
}

} // namespace tavrino::cli
