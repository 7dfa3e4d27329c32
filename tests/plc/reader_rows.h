// Runs a program source through the reader and writes each access as one
// short text, so that a test reads as a table of lines and expected rows:
// "3 read DB59.DBX130.0", "4 write DB59.DBX130.1 =" (an assignment),
// "5 write P#DB59.DBX262.0 BYTE 32" (a range), "7 unresolved".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plc/source_reader.h"

namespace tavrino::plc {

inline std::string RowText(const Access& access, bool withBlock = false)
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // " " + std::string(...).
    std::string row = std::to_string(access.line);
    if (withBlock) {
        row += " [";
        row += access.block;
        row += ']';
    }
    row += ' ';
    row += AccessKindName(access.kind);
    if (access.address) {
        row += ' ';
        row += s7::AddressText(*access.address);
    }
    if (access.range) {
        row += ' ';
        row += s7::RangeText(*access.range);
    }
    if (access.assignment) {
        row += " =";
    }
    return row;
}

// Hands the source to the reader line by line, then its end.
inline void ReadLines(SourceReader& reader, std::string_view source)
{
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        reader.Line(source.substr(0, end));
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
    }
    reader.EndOfSource();
}

inline std::vector<std::string> Rows(std::string_view source, ReaderOptions options = {},
                                     bool withBlock = false)
{
    std::vector<std::string> rows;
    SourceReader reader(std::move(options),
                        [&](const Access& access) { rows.push_back(RowText(access, withBlock)); });
    ReadLines(reader, source);
    return rows;
}

// Knows one member of DB59, as a laid-out declaration would.
inline ReaderOptions WithPanelSymbol(std::string symbol = "Panel")
{
    ReaderOptions options;
    options.db59Symbol = std::move(symbol);
    options.resolver = [](std::string_view path) -> SymbolResolution {
        if (path == "Status.Fault[3]") {
            return {s7::DataAddress{s7::Width::Bit, 262, 2}, std::nullopt};
        }
        if (path == "\"Setup line\"") {
            return {s7::DataAddress{s7::Width::Word, 79, 0}, std::nullopt};
        }
        return {std::nullopt, s7::Problem{{1, 1}, "no member " + std::string(path)}};
    };
    return options;
}

} // namespace tavrino::plc
