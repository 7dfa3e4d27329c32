// RunCommandLine on any argument list and standard input. Input: the
// arguments and then standard input, separated by NUL bytes (an argument
// can hold none).
//
// Nothing escapes as an exception; the exit status is 0, 1 or 2; a usage
// error (2) writes its message to standard error and nothing to standard
// output. What identify, map and coverage write reads back as the format
// asked for: CSV as RFC 4180, JSON as RFC 8259, TSV as lines of tab-separated
// fields, with the right columns. identify answers every input once, in
// order, and fails (1) exactly when one is rejected.
//
// --commands lists the commands of the table, each of which runs; source and
// xref are only run, their outputs not read back.
//
// The target stays off the file system: it skips argument lists in which a
// command could open a file (texts always does; annotate, coverage and xref
// get no operand but "-"). It stays off the network too: read and watch run
// only for --help, since they reach out to a PLC, and watch until a signal
// stops it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "core/identify.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/text_readers.h"
#include "s7/address_syntax.h"

namespace s7 = tavrino::s7;

namespace {

using tavrino::fuzz::CsvRecords;
using tavrino::fuzz::JsonReader;
using tavrino::fuzz::JsonValue;
using Kind = tavrino::fuzz::JsonValue::Kind;

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

// annotate, coverage and xref read the operands that are not options; an
// argument that is "-" or looks like an option (and is not "--", after which
// anything is an operand) names no file.
bool StaysOffTheFileSystem(const std::vector<std::string_view>& arguments)
{
    if (arguments.empty()) {
        return true;
    }
    const std::string_view command = arguments.front();
    if (command == "texts") {
        return false;
    }
    if (command != "annotate" && command != "coverage" && command != "xref") {
        return true;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool option = argument.size() >= 2 && argument[0] == '-' && argument != "--" &&
                            !(argument[1] >= '0' && argument[1] <= '9');
        if (argument != "-" && !option) {
            return false;
        }
    }
    return true;
}

// What an argument list asks for, read as the help text describes the
// options; only used once the command has accepted the list.
struct Request {
    bool help = false;
    std::string_view format; // "excel" for --excel
    std::string_view notation = "step7";
    bool member = false; // map --member
    std::vector<std::string_view> operands;
};

Request ReadRequest(const std::vector<std::string_view>& arguments, std::string_view format)
{
    constexpr std::array<std::string_view, 5> kWithValue{"--format", "--notation", "--delimiter",
                                                         "--encoding", "--column"};
    Request request;
    request.format = format;
    bool optionsEnded = false;
    bool excel = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded) {
            request.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--json") {
            request.format = "json";
            continue;
        }
        if (argument == "--excel" || argument == "--member") {
            excel = excel || argument == "--excel";
            request.member = request.member || argument == "--member";
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        bool valued = false;
        for (const std::string_view option : kWithValue) {
            valued = valued || name == option;
        }
        if (!valued) {
            request.operands.push_back(argument);
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (name == "--format") {
            request.format = value;
        } else if (name == "--notation") {
            request.notation = value;
        }
    }
    // A run that gets this far took --excel with no format or csv.
    if (excel) {
        request.format = "excel";
    }
    return request;
}

bool WantsHelp(const std::vector<std::string_view>& arguments)
{
    for (const std::string_view argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

// The lines of standard input that identify answers: CR LF or LF ends, a
// byte-order mark before the first line dropped, lines of blanks skipped.
std::vector<std::string_view> InputLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string_view> lines;
    std::vector<std::string_view> pieces = Split(text, '\n');
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    for (std::string_view line : pieces) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool IsString(const JsonValue* value)
{
    return value != nullptr && value->Is(Kind::String);
}

bool IsNull(const JsonValue* value)
{
    return value != nullptr && value->Is(Kind::Null);
}

// Whether an address column holds the canonical text of a DB59 address.
bool IsAddressText(std::string_view text, std::string_view notation)
{
    using namespace tavrino;
    using namespace tavrino::cli;
    const auto parsed = s7::ParseDataBlockAddress(text);
    return parsed && parsed->address &&
           text ==
               s7::AddressText(*parsed->address, notation == "tia" ? s7::Notation::Tia : s7::Notation::Step7);
}

// Rows of separated fields, the header first, in the format asked for.
std::optional<CsvRecords> ReadRows(std::string_view format, std::string_view out)
{
    if (format == "csv") {
        return tavrino::fuzz::ReadCsv(out);
    }
    if (format == "excel") {
        // UTF-8 with a byte-order mark, ';' between cells.
        if (!out.starts_with("\xEF\xBB\xBF")) {
            return std::nullopt;
        }
        return tavrino::fuzz::ReadCsv(out.substr(3), ';');
    }
    FUZZ_CHECK(format == "tsv");
    return tavrino::fuzz::ReadSeparatedLines(out, '\t');
}

void CheckIdentify(const std::vector<std::string_view>& arguments, std::string_view input, int status,
                   const std::string& out)
{
    using namespace tavrino;
    using namespace tavrino::cli;
    using tavrino::fuzz::Member;
    const Request request = ReadRequest(arguments, "tsv");
    const std::vector<std::string_view> inputs =
        request.operands.empty() ? InputLines(input) : request.operands;
    bool anyRejected = false;
    std::vector<Identification> ids;
    for (const std::string_view line : inputs) {
        ids.push_back(Identify(line));
        anyRejected = anyRejected || ids.back().rejected;
    }
    FUZZ_CHECK(status == (anyRejected ? 1 : 0));
    const auto addressText = [](const Identification& id) {
        std::string text;
        id.AppendStep7Text(text);
        return text;
    };

    if (request.format == "tsv") {
        const auto lines = tavrino::fuzz::ReadSeparatedLines(out, '\t');
        FUZZ_CHECK(lines && lines->size() == inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const auto& fields = (*lines)[i];
            FUZZ_CHECK(fields.size() == 2);
            FUZZ_CHECK(fields[0] == (ids[i].NamesData() ? addressText(ids[i]) : "-"));
            FUZZ_CHECK(fields[1] == (ids[i].rejected ? ids[i].error : ids[i].meaning));
        }
    } else if (request.format == "csv" || request.format == "excel") {
        const auto records = ReadRows(request.format, out);
        FUZZ_CHECK(records && records->size() == inputs.size() + 1);
        FUZZ_CHECK((*records)[0] == (std::vector<std::string>{"input", "address", "meaning", "error"}));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const auto& fields = (*records)[i + 1];
            FUZZ_CHECK(fields.size() == 4 && fields[0] == inputs[i] && fields[1] == addressText(ids[i]));
            FUZZ_CHECK(fields[2] == (ids[i].rejected ? "" : ids[i].meaning));
            FUZZ_CHECK(fields[3] == ids[i].error);
        }
    } else {
        FUZZ_CHECK(request.format == "json");
        const auto document = JsonReader::Read(out);
        FUZZ_CHECK(document && document->Is(Kind::Array) && document->items.size() == inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const JsonValue& object = document->items[i];
            FUZZ_CHECK(object.Is(Kind::Object));
            FUZZ_CHECK(object.keys == (std::vector<std::string>{"input", "address", "meaning", "error"}));
            FUZZ_CHECK(Member(object, "input")->text == tavrino::fuzz::Utf8Sanitized(inputs[i]));
            const JsonValue* address = Member(object, "address");
            FUZZ_CHECK(ids[i].NamesData() ? IsString(address) && address->text == addressText(ids[i])
                                          : IsNull(address));
            const JsonValue* meaning = Member(object, "meaning");
            const JsonValue* error = Member(object, "error");
            FUZZ_CHECK(ids[i].rejected
                           ? IsNull(meaning) && IsString(error) && error->text == ids[i].error
                           : IsString(meaning) && meaning->text == ids[i].meaning && IsNull(error));
        }
    }
}

void CheckMap(const std::vector<std::string_view>& arguments, const std::string& out)
{
    // The map is the same on every run: read each of its six texts back
    // once, and hold later runs against the texts already read.
    static std::set<std::string> checked;
    if (checked.contains(out)) {
        return;
    }
    checked.insert(out);
    // Four formats, two notations, with and without the member column.
    FUZZ_CHECK(checked.size() <= 16);
    const Request request = ReadRequest(arguments, "csv");
    std::vector<std::string> columns{"screen", "item", "address", "type", "setup_line", "meaning"};
    if (request.member) {
        columns.emplace_back("member");
    }
    if (request.format == "json") {
        const auto document = JsonReader::Read(out);
        FUZZ_CHECK(document && document->Is(Kind::Array) && !document->items.empty());
        for (const JsonValue& object : document->items) {
            FUZZ_CHECK(object.Is(Kind::Object) && object.keys == columns);
            FUZZ_CHECK(IsAddressText(object.items[2].text, request.notation));
            const JsonValue& line = object.items[4];
            FUZZ_CHECK(line.Is(Kind::Number) || line.Is(Kind::Null));
        }
        return;
    }
    const auto rows = ReadRows(request.format, out);
    FUZZ_CHECK(rows && rows->size() > 1 && rows->front() == columns);
    for (std::size_t i = 1; i < rows->size(); ++i) {
        FUZZ_CHECK((*rows)[i].size() == columns.size() && IsAddressText((*rows)[i][2], request.notation));
    }
}

void CheckCoverage(const std::vector<std::string_view>& arguments, const std::string& out)
{
    const Request request = ReadRequest(arguments, "csv");
    // Standard input alone: a tag table keeps the columns it always had; a
    // program source adds its file and the reasons.
    const std::vector<std::string> tableColumns{"finding",    "screen",   "item",       "address",
                                                "setup_line", "tag_line", "tag_address"};
    const std::vector<std::string> sourceColumns{
        "finding", "screen", "item", "address", "setup_line", "file", "tag_line", "tag_address", "reason"};
    const auto isColumns = [&](const std::vector<std::string>& names) {
        return names == tableColumns || names == sourceColumns;
    };
    const auto isFinding = [](std::string_view name) {
        return name == "uncovered" || name == "unused" || name == "partial" || name == "written-twice" ||
               name == "panel-input-written" || name == "unresolved";
    };
    if (request.format == "json") {
        using tavrino::fuzz::Member;
        const auto document = JsonReader::Read(out);
        FUZZ_CHECK(document && document->Is(Kind::Object));
        FUZZ_CHECK(document->keys == (std::vector<std::string>{"findings", "summary"}));
        const JsonValue& findings = *Member(*document, "findings");
        const JsonValue& summary = *Member(*document, "summary");
        FUZZ_CHECK(findings.Is(Kind::Array) && summary.Is(Kind::Object));
        std::size_t uncovered = 0;
        std::size_t unused = 0;
        for (const JsonValue& finding : findings.items) {
            FUZZ_CHECK(finding.Is(Kind::Object) && isColumns(finding.keys) &&
                       finding.keys == findings.items.front().keys);
            const JsonValue* name = Member(finding, "finding");
            FUZZ_CHECK(IsString(name) && isFinding(name->text));
            uncovered += name->text == "uncovered" ? 1 : 0;
            unused += name->text == "unused" ? 1 : 0;
        }
        const JsonValue* uncoveredCount = Member(summary, "uncovered");
        const JsonValue* unusedCount = Member(summary, "unused_tags");
        FUZZ_CHECK(uncoveredCount != nullptr && uncoveredCount->text == std::to_string(uncovered));
        FUZZ_CHECK(unusedCount != nullptr && unusedCount->text == std::to_string(unused));
        return;
    }
    const auto rows = ReadRows(request.format, out);
    FUZZ_CHECK(rows && !rows->empty() && isColumns(rows->front()));
    for (std::size_t i = 1; i < rows->size(); ++i) {
        FUZZ_CHECK((*rows)[i].size() == rows->front().size() && isFinding((*rows)[i][0]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string_view> arguments = Split({reinterpret_cast<const char*>(data), size}, '\0');
    const std::string_view input = arguments.back();
    arguments.pop_back();
    if (!StaysOffTheFileSystem(arguments)) {
        return -1; // not worth keeping in the corpus
    }
    if (!arguments.empty() && (arguments.front() == "read" || arguments.front() == "watch") &&
        !WantsHelp(arguments)) {
        return -1;
    }

    std::istringstream in{std::string(input)};
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
    try {
        status = tavrino::cli::RunCommandLine(arguments, in, out, err);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exception: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "exception of an unknown type\n");
    }
    FUZZ_CHECK(status == 0 || status == 1 || status == 2);
    if (status == 2) {
        FUZZ_CHECK(out.str().empty());
        FUZZ_CHECK(err.str().starts_with("tavrino-cli: error: "));
        return 0;
    }
    if (WantsHelp(arguments)) {
        FUZZ_CHECK(status == 0 && out.str().starts_with("Usage: tavrino-cli COMMAND"));
        return 0;
    }
    const std::string_view command = arguments.front();
    if (command == "identify") {
        CheckIdentify(arguments, input, status, out.str());
    } else if (command == "map") {
        FUZZ_CHECK(status == 0);
        CheckMap(arguments, out.str());
    } else if (command == "coverage") {
        CheckCoverage(arguments, out.str());
    } else if (command == "--version") {
        FUZZ_CHECK(status == 0 && out.str().starts_with("tavrino-cli ") && out.str().ends_with("\n"));
    } else if (command == "--commands") {
        std::string listed;
        for (const tavrino::cli::Command* entry : tavrino::cli::Commands()) {
            listed.append(entry->name).append("\t").append(entry->summary).append("\n");
        }
        FUZZ_CHECK(status == 0 && out.str() == listed);
    } else {
        FUZZ_CHECK(command == "annotate" || command == "source" || command == "xref");
    }
    return 0;
}
