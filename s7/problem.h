// Why a text could not be read: where, and what. Every reader of S7 texts
// (addresses, declarations, member paths) reports this way.
#pragma once

#include <string>

namespace tavrino::s7 {

// Where something starts in a text, counted from 1; the column counts bytes.
struct SourcePosition {
    int line = 1;
    int column = 1;

    friend bool operator==(const SourcePosition&, const SourcePosition&) = default;
};

struct Problem {
    SourcePosition position;
    std::string message;

    // "line 3, column 14: ..." (the message alone when the line is 0 or less).
    std::string Text() const;
};

} // namespace tavrino::s7
