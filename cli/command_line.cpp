#include "command_line.h"

#include <string>

#include "annotate.h"
#include "arguments.h"
#include "core/version.h"
#include "coverage.h"
#include "identify_command.h"
#include "map_command.h"
#include "source.h"
#include "texts.h"
#include "xref.h"

namespace tavrino::cli {
namespace {

constexpr std::string_view kHelp = R"(Usage: tavrino-cli COMMAND [OPTIONS]
  or:  tavrino-cli --help | --version

Looks up the addresses of data block DB59 that the operator panel and the
PLC exchange, and holds PLC tag tables and program sources against the panel.

Commands:
  identify [--format tsv|csv|json] [ADDRESS...]
      Prints the meaning of each ADDRESS, or of each line of standard input
      when no ADDRESS is given. Standard input is answered line by line as
      it arrives (tail -f list | tavrino-cli identify answers each new
      line); blank lines are skipped, CR LF line ends and a UTF-8 byte-order
      mark are accepted.
      An ADDRESS is either what the window's identify panel takes (88.5, 89
      for 89.0, 087.4, $57.4, x57.4) or a full DB59 address or range in one
      of the spellings under "Address spellings" below. Strings are refused
      (DB59,S7.10, :STRING, DB59.7,s). An input that starts with another S7
      area or data block (M10.0, %I0.0, DB60.DBX1.0, P#M10.0 BYTE 4) is
      rejected as not DB59; any other input goes the identify panel's way.
      A byte, word, double word or range gets the distinct meanings of all
      bits it covers in address order, joined by "; "; bits that no rule
      names are left out, and "unbekannt" stands only when no bit is named.
      --format tsv   (default) one line per input: the STEP 7 address (a
                     range as its ANY pointer), a tab and the meaning; for a
                     rejected input "-", a tab and the reason. Panel input
                     keeps the panel's German messages; a panel byte outside
                     the block (-5.0) keeps the panel's meaning and shows "-"
                     as its address.
      --format csv   a header row input,address,meaning,error and one row
                     per input (RFC 4180, CRLF line ends)
      --format json  one JSON array of objects with the keys input, address,
                     meaning and error (null where they do not apply)
      --json         the same as --format json
  map [--format csv|tsv|json] [--notation step7|tia]
      Prints every address that the window's screens show, one row each, in
      screen order: setup screen 1 (each group's 16 functions, then that
      group's pointer), faults, messages, switch-on conditions, cycle types,
      workpiece status, workpiece counters and the setup-line word DB59.DBW79.
      Columns: screen, item, address, type, setup_line, meaning (as identify
      names the address). Default: CSV (RFC 4180, CRLF line ends), STEP 7
      notation; tia writes %DB59.DBX130.0.
  annotate [TABLE OPTIONS] FILE
      Writes the tag table FILE (- for standard input) with two columns
      appended: "DB59 address", the STEP 7 address of the row's address
      cell (a range as its ANY pointer, P#DB59.DBX262.0 BOOL 256), and "DB59
      meaning", its meaning as identify names it. Everything else stays as
      it was, byte for byte: cells, quoting, separators, line ends, a
      byte-order mark, a missing final line break. A row of another
      data block or area, or with an empty address cell, gets two empty
      cells; a row whose address cannot be read is reported on standard
      error with its line number and kept, with two empty cells.
  coverage [TABLE OPTIONS] [--format csv|tsv|json] [--db59 NAME] FILE...
      Holds the tag tables and PLC program sources FILE... (- for standard
      input), in any mix, against the addresses that map lists and prints one
      row per finding. A FILE is a program source when its content is STL or
      SCL (read as xref reads it), else a tag table.
        uncovered      a panel item that no tag and no access covers
        unused         a DB59 tag or access that addresses nothing the
                       panel uses
        partial        a tag or access that covers only part of a panel
                       item, such as a byte over half of the word DB59.DBW79
        written-twice  a bit assigned in more than one place with STL's =
                       or as the target of an SCL := outside IF, CASE and
                       the loops (S and R are not counted); one row per place
        unresolved     an access that might reach DB59 but cannot be placed
      A tag or access covers an item when it spans all of the item's bits; a
      byte, word or double word covers every bit of its bytes, a range every
      item inside it (%DB59.DBX262.0:BOOL[256] covers the 256 faults).
      Columns: finding, screen, item, address, setup_line (of the panel
      item), file (only when a program source or more than one FILE is
      given), tag_line (the line in FILE), tag_address (in STEP 7 notation, a
      range as its ANY pointer). Default: CSV (RFC 4180, CRLF line ends);
      json writes {"findings": [...], "summary": {...}}. A summary line with
      the counts goes to standard error.
      --db59 NAME  as for xref
  texts [--format csv|tsv|json] [--get KEY] [FILE]
      Prints the entries of a project text file (FILE, by default N1.txt in
      the working directory; Windows-1252), one row each: the key up to and
      including its first blank, and the value between the line's first and
      last double quote. Columns: key, value. Default: CSV.
      --get KEY  prints only the value of the first entry whose key is KEY,
                 its blank included ('K1 '); exit status 1 when none is.
  source [--dialect step7|tia] [--name NAME]
      Writes the declaration of DB59 as a source to import into the PLC
      project, so that the program can use names instead of addresses:
      "QXB".Endlagen.Gruppe[3].F03_Minus is DB59.DBX138.4. Every panel item
      that map lists is a member or array element at its address: groups,
      faults, messages, switch-on conditions and workpieces as STRUCTs and
      ARRAYs, bits as BOOL, words as WORD, double words as DWORD; the word
      DB59.DBW79 starts at an odd byte and is declared as its two bytes.
      Every other area that identify names is a member of its size, and the
      bytes and bits between them are members named Reserve_*, up to the
      last named byte, DB59.DBB4343. Names have at most 24 characters; each
      member carries a // comment with its address and meaning, in ASCII
      (umlauts as ae, oe, ue, ss).
      --dialect step7  (default) a STEP 7 STL source: DATA_BLOCK DB 59, with
                       NAME as its title and symbol
      --dialect tia    a TIA Portal external source: DATA_BLOCK "NAME" with
                       standard access (S7_Optimized_Access := 'FALSE');
                       give the block the number 59 after importing it
      --name NAME      the block's symbol, QXB by default: no double quote,
                       no line break, at most 128 characters (24 for step7)
  xref [--format csv|tsv|json] [--db59 NAME] FILE...
      Lists every access to DB59 in the PLC program sources FILE... (- for
      standard input), one row each, in file and line order: STL (AWL, in
      German or English mnemonics) and SCL, as STEP 7 and TIA Portal export
      them (.awl, .stl, .scl); the content decides the language. Columns:
      file, line, block (as the source names it: FC 12, "Panel_Status"),
      access (read, write, read-write or unresolved), address (DB59.DBX130.0,
      DB59.DBW79; empty when unresolved), screen and item (the panel items
      the access covers, joined by "; "), meaning (as identify names the
      address). Default: CSV; json writes one array of objects. Rows are
      written as the sources are read; a summary line goes to standard error.
      STL: U UN O ON X XN (A AN), L and LAR1/2 read; =, S, R, T and TAR1/2
      write; FP and FN read and write. Short operands (DBX 130.0, DIW 79) go
      through the DB and DI registers, which AUF/OPN, TDB/CDB and fully
      qualified operands (DB59.DBX 130.0) set; both are unknown at the start
      of a block, the DB register after CALL, UC and CC, and at a jump label
      a register keeps only what every jump there agrees on.
      SCL: DB59.DX130.0, DB59.DB12, DB59.DW79, DB59.DD1006, DB59.DX[130, 0],
      WORD_TO_BLOCK_DB(59).DW79 and %DB59.DBX130.0; the target of := is
      written, every other occurrence read, TIA's += read and written.
      The actual of a block's parameter (:=) may be read and written (the
      called block's declaration decides); TIA's => and RET_VAL write.
      Unresolved: what might reach DB59 but cannot be placed, such as a short
      operand while its register is unknown, an indirect access (DBW [MD 10],
      W [AR1,P#0.0], DB59.DX[i, 0]), DB59 handed to a block (CALL FB 3, DB 59),
      or a line that names DB59 but does not read as STL or SCL. Pointers and
      ANY ranges (P#DB59.DBX 0.0 BYTE 4) are addresses, not accesses.
      --db59 NAME  the symbol of DB59: AUF "NAME" opens DB59, "NAME".DW79 is
                   DB59.DBW79, and a member ("NAME".Endlagen.Gruppe[3].F03_Minus,
                   also DB59.Endlagen...) is placed by the declaration of DB59
                   among the FILEs (DATA_BLOCK "NAME", else DATA_BLOCK DB 59,
                   as source writes it; its TYPEs in any FILE), laid out as a
                   standard block. A member that is no bit, byte, word or
                   double word, a variable index, or a missing declaration
                   leaves the access unresolved.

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
  --             end of options (for an address that starts with '-')

Exit status: 0 when everything was understood and, for coverage, every panel
item is covered; 1 when an address or a row was not understood, when some
panel item is not covered, when texts could not read its file or found no
such key, when a FILE of xref is no program source or could not be read to
its end, or when identify, map, annotate, texts, source or xref could not
write the output; 2 for a usage error, a FILE that cannot be opened or a tag
table that cannot be used (not readable, empty, no address column, an
unclosed quote in the header row), and when coverage could not write the
output.
)";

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
        if (command == "annotate") {
            return RunAnnotate(rest, in, out, err);
        }
        if (command == "coverage") {
            return RunCoverage(rest, in, out, err);
        }
        if (command == "texts") {
            return RunTexts(rest, out, err);
        }
        if (command == "source") {
            return RunSource(rest, out, err);
        }
        if (command == "xref") {
            return RunXref(rest, in, out, err);
        }
        throw UsageError(IsOption(command) ? "unknown option '" + std::string(command) + "'"
                                           : "unknown command '" + std::string(command) + "'");
    } catch (const UsageError& error) {
        err << kProgram << ": error: " << error.what() << ".\nTry '" << kProgram << " --help'.\n";
        return kExitUsage;
    }
}

} // namespace tavrino::cli
