#include "program_sources.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "plc/declaration.h"
#include "plc/line_reader.h"
#include "s7/layout.h"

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

namespace {

// The first word of a line in upper case: DATA_BLOCK, END_TYPE, NETWORK.
std::string FirstWord(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    std::string word;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            break;
        }
        word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return word;
}

// The DATA_BLOCK and TYPE sections of a source, each up to its END_
// keyword, and an empty line for every other line, so that a problem's
// position is the one in the file.
std::string DeclarationSections(std::istream& in)
{
    std::string text;
    bool found = false;
    std::string end;
    plc::LineReader lines(in);
    std::string_view line;
    while (lines.Next(line)) {
        if (end.empty()) {
            const std::string word = FirstWord(line);
            if (word == "DATA_BLOCK" || word == "TYPE") {
                end = "END_";
                end += word;
                found = true;
            }
        }
        if (!end.empty()) {
            text += line;
            if (FirstWord(line) == end) {
                end.clear();
            }
        }
        text += '\n';
    }
    return found ? text : std::string();
}

std::string ReadAll(std::istream& in)
{
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

PanelMembers::PanelMembers(std::span<const std::string_view> files, std::string_view symbol, std::istream& in)
    : input_(&in)
{
    if (symbol.empty()) {
        return;
    }
    s7::SourceFile declarations;
    for (const std::string_view file : files) {
        std::string sections;
        if (file == "-") {
            standardInput_ = std::make_unique<std::istringstream>(ReadAll(in));
            input_ = standardInput_.get();
            sections = DeclarationSections(*standardInput_);
            standardInput_->clear();
            standardInput_->seekg(0);
        } else {
            std::ifstream stream(std::string(file), std::ios::binary);
            // A file that cannot be opened is the command's to report.
            sections = stream ? DeclarationSections(stream) : std::string();
        }
        if (sections.empty()) {
            continue;
        }
        plc::ReadResult read = plc::ReadDeclarations(sections);
        if (read.problem) {
            notes_.push_back(InputName(file) + ": " + read.problem->Text() +
                             "; its declarations are not read");
            continue;
        }
        for (s7::TypeDeclaration& type : read.source.types) {
            declarations.types.push_back(std::move(type));
        }
        for (s7::DataBlockDeclaration& block : read.source.blocks) {
            declarations.blocks.push_back(std::move(block));
        }
    }

    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // "\"" + std::string(...).
    std::string named = "\"";
    named += symbol;
    named += '"';
    const s7::DataBlockDeclaration* block = declarations.FindBlock(symbol);
    if (block == nullptr) {
        block = declarations.FindBlock(59);
    }
    if (block == nullptr) {
        notes_.push_back("no declaration of DB59 (" + named +
                         " or DB 59) among the files; its members are listed as unresolved");
        return;
    }
    s7::BlockLayoutResult laidOut = s7::BlockLayout::Of(declarations, *block);
    if (!laidOut.layout) {
        notes_.push_back("the declaration of " + block->name.Text("DB") + " cannot be laid out: " +
                         laidOut.problem->Text() + "; its members are listed as unresolved");
        return;
    }
    resolver_ = [layout = std::move(*laidOut.layout)](std::string_view path) -> plc::SymbolResolution {
        const s7::ResolveResult resolved = layout.Resolve(path);
        if (!resolved.placement) {
            return {std::nullopt, resolved.problem->message};
        }
        if (!resolved.placement->address) {
            return {std::nullopt, resolved.placement->path + " is " + resolved.placement->type +
                                      ", not a bit, byte, word or double word"};
        }
        return {resolved.placement->address, {}};
    };
}

} // namespace tavrino::cli
