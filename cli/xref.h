// tavrino-cli xref: every access of a PLC program to DB59, one row each, in
// file and line order, with the panel items it covers. The sources are
// streamed: rows are written as they are found.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "output.h"
#include "plc/access.h"

namespace tavrino::cli {

// Writes the rows of xref: file, line, block, access, address, screen,
// item, meaning.
class XrefWriter {
public:
    XrefWriter(std::ostream& out, OutputFormat format);

    void Row(std::string_view file, const plc::Access& access);
    // Ends the document and hands everything to the stream; false when the
    // stream has failed.
    bool EndDocument();

private:
    // The cells of an address, encoded: its text, the screens and items it
    // covers (empty when none) and its meaning. A program accesses the same
    // addresses again and again; the last ones are kept, a fixed number, so
    // memory stays flat.
    struct Described {
        bool valid = false;
        s7::DataAddress address;
        std::string text;
        std::string screens;
        std::string items;
        std::string meaning;
    };
    const Described& Describe(const s7::DataAddress& address);

    RecordWriter writer_;
    std::string file_; // the file of the last row, and its cell
    std::string fileCell_;
    std::string rawBlock_; // the block of the last row, as the source holds it, and its cell
    std::string blockCell_;
    std::array<std::string, 4> kindCells_;
    std::vector<Described> described_;
    std::string scratch_;
};

// `arguments` follow the word "xref". Returns 0 when every FILE was read, 1
// when one is no program source or could not be read or the output could not
// be written, 2 for a usage error or a FILE that cannot be opened.
int RunXref(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
            std::ostream& err);

// The entry of xref in the table of commands.
extern const Command kXrefCommand;

} // namespace tavrino::cli
