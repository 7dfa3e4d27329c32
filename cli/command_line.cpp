#include "command_line.h"

#include <array>
#include <string>

#include "annotate.h"
#include "arguments.h"
#include "core/version.h"
#include "coverage.h"
#include "identify_command.h"
#include "map_command.h"
#include "output.h"
#ifdef TAVRINO_LIVE
#include "read_command.h"
#include "watch_command.h"
#endif
#include "source.h"
#include "texts.h"
#include "xref.h"

namespace tavrino::cli {
namespace {

// The parts of --help around the commands, which their table gives.
constexpr std::string_view kHelpBefore = R"(Usage: tavrino-cli COMMAND [OPTIONS]
  or:  tavrino-cli --help | --version

Looks up the addresses of data block DB59 that the operator panel and the
PLC exchange, and holds PLC tag tables and program sources against the panel.

Commands:
)";
constexpr std::string_view kHelpAfter = R"(
Table options (annotate, coverage):
  A tag table is CSV or TSV with a header row, as a PLC project exports it
  or as it is kept for a library.
  --delimiter ,|;|tab
      the cell separator; by default the one the header row uses most
  --encoding utf-8|windows-1252
      by default UTF-8 when the table has a byte-order mark or is valid
      UTF-8, else Windows-1252; annotate writes its cells in the same
      encoding
  --column NAME|NUMBER
      the address column, by header name or 1-based number; by default the
      first column named Address, Adresse, Logical Address or Logische
      Adresse (in any case)

PLC options (read, watch):
  HOST is an IPv4 address or a host name; PORT is 102 unless given.
  --rack N
      the CPU's rack, 0 to 7 (default 0)
  --slot N
      the CPU's slot, 0 to 31 (default 2, an S7-300's CPU); an S7-1200 or
      S7-1500 has its CPU in slot 1, and needs PUT/GET communication
      allowed and DB59 without optimized block access
  --timeout MS
      how long to wait for the PLC, 10 to 600000 ms (default 2000): for
      the connection, for each answer, and for a host name to resolve

Address spellings (identify, annotate, coverage), in any case:
  spelling     example                    what it means
  STEP 7       DB59.DBX88.5               bit 5 of byte 88
  STEP 7       DB59.DBB58                 the byte 58
  STEP 7       DB59.DBW79                 the word at byte 79
  STEP 7       DB59.DBD1006               the double word at byte 1006
  TIA          %DB59.DBX88.5:BOOL         bit 5 of byte 88, with its type
  TIA          %DB59.DBD1006:REAL         the double word at byte 1006
  comma        DB59,X88.5                 bit 5 of byte 88
  comma        DB59,INT79                 the word at byte 79
  PLC4X        %DB59:130.0:BOOL           bit 0 of byte 130
  PLC4X        %DB59:79:INT               the word at byte 79
  .NET client  DB59.130,x0                bit 0 of byte 130
  .NET client  DB59.1006,dw               the double word at byte 1006
  ANY pointer  P#DB59.DBX262.0 BOOL 256   256 bits from bit 262.0 (a range)
  ANY pointer  P#DB59.DBX 4000.0 BYTE 64  64 bytes from byte 4000 (a range)
  PLC4X count  %DB59.DBX262.0:BOOL[256]   256 bits from bit 262.0 (a range)
  PLC4X count  %DB59:1010:INT[3]          3 INTs from byte 1010 (a range)
  .NET count   DB59.262,x0,256            256 bits from bit 262.0 (a range)
  8-byte type  %DB59:1006:LREAL           8 bytes from byte 1006 (a range)
  Types after ':' and in an ANY pointer: BOOL (a bit); BYTE, CHAR, SINT,
  USINT (1 byte); WORD, INT, UINT, S5TIME, DATE (2 bytes); DWORD, DINT,
  UDINT, REAL, TIME, TIME_OF_DAY, TOD (4 bytes); LWORD, LINT, ULINT, LREAL,
  LTIME (8 bytes). The comma form takes them without BOOL, and X, B, C, I,
  W, DI, DW, R for a bit, BYTE, CHAR, INT, WORD, DINT, DWORD, REAL. The
  .NET form takes x<bit>, b, c, si (1 byte), w, i (2), dw, di, r (4), lw,
  li (8). Only a bit takes a bit number. After DBB, DBW or DBD a type has
  the area's size; after DBX it is BOOL or one of 8 bytes from bit 0
  (%DB59.DBX1006.0:LREAL).
  A range lies within bytes 0 to 65535, holds at least 1 element and, but
  for BOOL, starts at bit 0. It is printed as its ANY pointer; a single
  element of a bit to 4 bytes (%DB59:79:INT[1]) is the address it starts
  at.

Options:
  -h, --help     show this text
  --version      show the version
  --commands     list the commands, one a line: its name, a tab and a summary
  --             end of options (for an address that starts with '-')

Exit status: 0 when everything was understood and, for coverage, every panel
item is covered; 1 when an address or a row was not understood, when some
panel item is not covered, when texts could not read its file or found no
such key, when a FILE of xref is no program source or could not be read to
its end, or when identify, map, annotate, texts, source, xref, read or
watch could not write the output; 2 for a usage error, a FILE that cannot be
opened or a tag table that cannot be used (not readable, empty, no address
column, an unclosed quote in the header row), and when coverage could not
write the output; 3 when read could not read the PLC.
)";

// In the order of --help.
constexpr std::array kCommands{
    &kIdentifyCommand, &kMapCommand,    &kAnnotateCommand, &kCoverageCommand,
    &kTextsCommand,    &kSourceCommand, &kXrefCommand,
#ifdef TAVRINO_LIVE
    &kReadCommand,     &kWatchCommand,
#endif
};

// Each command's synopsis indented by two blanks, its help by six.
std::string HelpText()
{
    std::string text(kHelpBefore);
    for (const Command* command : kCommands) {
        text += "  ";
        text += command->name;
        text += ' ';
        text += command->synopsis;
        text += '\n';
        std::string_view help = command->help;
        while (!help.empty()) {
            const std::size_t end = help.find('\n');
            const std::string_view line = help.substr(0, end);
            if (!line.empty()) {
                text += "      ";
                text += line;
            }
            text += '\n';
            help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
        }
    }
    text += kHelpAfter;
    return text;
}

const Command* FindCommand(std::string_view name)
{
    for (const Command* command : kCommands) {
        if (command->name == name) {
            return command;
        }
    }
    return nullptr;
}

} // namespace

std::span<const Command* const> Commands()
{
    return kCommands;
}

int RunCommandLine(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                   std::ostream& err)
{
    try {
        if (WantsHelp(arguments)) {
            out << HelpText();
            return FlushOutput(out, err) ? kExitOk : kExitRejected;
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
            return FlushOutput(out, err) ? kExitOk : kExitRejected;
        }
        if (command == "--commands") {
            if (!rest.empty()) {
                throw UsageError("--commands takes no argument");
            }
            for (const Command* entry : kCommands) {
                out << entry->name << '\t' << entry->summary << '\n';
            }
            return FlushOutput(out, err) ? kExitOk : kExitRejected;
        }
        if (const Command* entry = FindCommand(command)) {
            return entry->run(rest, in, out, err);
        }
        throw UsageError(IsOption(command) ? "unknown option '" + std::string(command) + "'"
                                           : "unknown command '" + std::string(command) + "'");
    } catch (const UsageError& error) {
        err << kProgram << ": error: " << error.what() << ".\nTry '" << kProgram << " --help'.\n";
        return kExitUsage;
    }
}

} // namespace tavrino::cli
