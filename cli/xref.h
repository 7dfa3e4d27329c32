// tavrino-cli xref: every access of a PLC program to DB59, one row each, in
// file and line order, with the panel items it covers. The sources are
// streamed: rows are written as they are found.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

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
    bool Finish();

private:
    RecordWriter writer_;
    std::string rawBlock_;  // the block of the last row, as the source holds it
    std::string blockText_; // the same in UTF-8
    std::string address_;
    std::string screens_;
    std::string items_;
    std::string meaning_;
};

// `arguments` follow the word "xref". Returns 0 when every FILE was read, 1
// when one is no program source or could not be read or the output could not
// be written, 2 for a usage error or a FILE that cannot be opened.
int RunXref(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
            std::ostream& err);

} // namespace tavrino::cli
