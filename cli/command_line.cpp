#include "command_line.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "address_map.h"
#include "core/version.h"
#include "identify.h"
#include "text_output.h"
#include "texts.h"

namespace tavrino::cli {
namespace {

constexpr std::string_view kProgram = "tavrino-cli";

constexpr std::string_view kHelp = R"(Usage: tavrino-cli COMMAND [OPTIONS]
       tavrino-cli --help | --version

Looks up the addresses of data block DB59 that the operator panel and the
PLC exchange.

Commands:
  identify [--json] [ADDRESS...]
      Prints the meaning of each ADDRESS, or of each line of standard input
      when no ADDRESS is given (blank lines are skipped).
      An ADDRESS is either what the window's identify panel takes (88.5, 89
      for 89.0, 087.4, $57.4) or a full DB59 address: DB59.DBX88.5,
      %DB59.DBX88.5, %DB59.DBX88.5:BOOL, DB59.DBX 88.5, db59.dbx88.5,
      DB59,X88.5, and the byte, word and double word forms DB59.DBB12,
      DB59.DBW79, DB59.DBD1006 (also DB59,B12, DB59,W79, DB59,DW1006).
      A byte, word or double word gets the distinct meanings of all bits it
      covers in address order, joined by "; "; bits that no rule names are
      left out, and "unbekannt" stands only when no bit is named.
      Output: one line per input, the STEP 7 address, a tab and the meaning;
      for a rejected input "-", a tab and the reason. Panel input keeps the
      panel's German messages.
      --json  one JSON array of objects with the keys input, address,
              meaning and error (null where they do not apply)
  map [--format csv|tsv|json] [--notation step7|tia]
      Prints every address that the window's screens show, one row each, in
      screen order: setup screen 1 (each group's 16 functions, then that
      group's pointer), faults, messages, switch-on conditions, cycle types,
      workpiece status, workpiece counters and the setup-line word DB59.DBW79.
      Columns: screen, item, address, type, setup_line, meaning (as identify
      names the address). Default: CSV (RFC 4180, CRLF line ends), STEP 7
      notation; tia writes %DB59.DBX130.0.
  texts [--format csv|tsv|json] [--get KEY] [FILE]
      Prints the entries of a project text file (FILE, by default N1.txt in
      the working directory; Windows-1252), one row each: the key up to and
      including its first blank, and the value between the line's first and
      last double quote. Columns: key, value. Default: CSV.
      --get KEY  prints only the value of the first entry whose key is KEY,
                 its blank included ('K1 '); exit status 1 when none is.

Options:
  -h, --help     show this text
  --version      show the version
  --             end of options (for an address that starts with '-')

Exit status: 0 when everything was understood, 1 when an address was
rejected, a file could not be read, a key was not found or the output could
not be written, 2 for a usage error.
)";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "-5" is a panel address, not an option, so only a dash followed by a
// non-digit starts one.
bool IsOption(std::string_view argument)
{
    return argument.size() >= 2 && argument.front() == '-' && !(argument[1] >= '0' && argument[1] <= '9');
}

bool WantsHelp(std::span<const std::string_view> arguments)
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

std::string_view StripCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string JsonOrNull(const std::optional<std::string>& text)
{
    return text ? JsonString(*text) : "null";
}

int RunIdentify(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    bool json = false;
    bool optionsEnded = false;
    std::vector<std::string> inputs;
    for (const std::string_view argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--json") {
            json = true;
        } else if (!optionsEnded && IsOption(argument)) {
            throw UsageError("unknown option '" + std::string(argument) + "' for identify");
        } else {
            inputs.emplace_back(argument);
        }
    }
    if (inputs.empty()) {
        std::string line;
        while (std::getline(in, line)) {
            const std::string_view text = StripCarriageReturn(line);
            if (!IsBlankLine(text)) {
                inputs.emplace_back(text);
            }
        }
        if (in.bad()) {
            err << kProgram << ": error: could not read standard input.\n";
            return kExitRejected;
        }
    }

    std::size_t rejected = 0;
    if (json) {
        out << "[";
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Identification id = Identify(inputs[i]);
        if (!id.Accepted()) {
            ++rejected;
        }
        const std::optional<std::string> address =
            id.address ? std::optional<std::string>(AddressText(*id.address)) : std::nullopt;
        if (json) {
            out << (i == 0 ? "\n" : ",\n") << "  {\"input\": " << JsonString(inputs[i])
                << ", \"address\": " << JsonOrNull(address)
                << ", \"meaning\": " << JsonOrNull(id.Accepted() ? std::optional(id.meaning) : std::nullopt)
                << ", \"error\": " << JsonOrNull(id.Accepted() ? std::nullopt : std::optional(id.error))
                << "}";
        } else {
            out << (address ? *address : "-") << '\t' << (id.Accepted() ? id.meaning : id.error) << '\n';
        }
    }
    if (json) {
        out << (inputs.empty() ? "]\n" : "\n]\n");
    }
    out.flush();
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitRejected;
    }
    if (rejected > 0) {
        err << kProgram << ": ";
        if (inputs.size() == 1) {
            err << "the address was not understood.\n";
        } else {
            err << rejected << " of the " << inputs.size() << " addresses "
                << (rejected == 1 ? "was" : "were") << " not understood.\n";
        }
        return kExitRejected;
    }
    return kExitOk;
}

int RunMap(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    MapFormat format = MapFormat::Csv;
    Notation notation = Notation::Step7;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view value;
        const auto takeValue = [&](std::string_view name) {
            if (argument == name) {
                if (i + 1 >= arguments.size()) {
                    throw UsageError("option " + std::string(name) + " needs a value");
                }
                value = arguments[++i];
                return true;
            }
            if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
                value = argument.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        if (takeValue("--format")) {
            if (value == "csv") {
                format = MapFormat::Csv;
            } else if (value == "tsv") {
                format = MapFormat::Tsv;
            } else if (value == "json") {
                format = MapFormat::Json;
            } else {
                throw UsageError("unknown format '" + std::string(value) + "'; expected csv, tsv or json");
            }
        } else if (takeValue("--notation")) {
            if (value == "step7") {
                notation = Notation::Step7;
            } else if (value == "tia") {
                notation = Notation::Tia;
            } else {
                throw UsageError("unknown notation '" + std::string(value) + "'; expected step7 or tia");
            }
        } else if (IsOption(argument)) {
            throw UsageError("unknown option '" + std::string(argument) + "' for map");
        } else {
            throw UsageError("map takes no operand, got '" + std::string(argument) + "'");
        }
    }
    WriteMap(out, BuildAddressMap(), format, notation);
    out.flush();
    if (!out) {
        err << kProgram << ": error: could not write the output.\n";
        return kExitRejected;
    }
    return kExitOk;
}

} // namespace

int RunCommandLine(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                   std::ostream& err)
{
    try {
        if (WantsHelp(arguments)) {
            out << kHelp;
            return kExitOk;
        }
        if (arguments.empty()) {
            throw UsageError("no command given");
        }
        const std::string_view command = arguments.front();
        const auto rest = arguments.subspan(1);
        if (command == "--version") {
            if (!rest.empty()) {
                throw UsageError("--version takes no argument");
            }
            out << kProgram << ' ' << kVersionText << '\n';
            return kExitOk;
        }
        if (command == "identify") {
            return RunIdentify(rest, in, out, err);
        }
        if (command == "map") {
            return RunMap(rest, out, err);
        }
        if (command == "texts") {
            return RunTexts(rest, out, err);
        }
        throw UsageError(IsOption(command) ? "unknown option '" + std::string(command) + "'"
                                           : "unknown command '" + std::string(command) + "'");
    } catch (const UsageError& error) {
        err << kProgram << ": error: " << error.what() << ".\nTry '" << kProgram << " --help'.\n";
        return kExitUsage;
    }
}

} // namespace tavrino::cli
