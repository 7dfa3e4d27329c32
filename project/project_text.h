// The project text file: one entry a line, a key, a blank and a value in
// double quotes, read into rows of key and value. Bytes in, rows out; the
// window and the command line share it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrino::project {

// Looked for in the working directory.
inline constexpr std::string_view kProjectFileName = "N1.txt";

struct TextRow {
    std::string key; // with its trailing blank
    std::string value;

    bool operator==(const TextRow&) const = default;
};

// The lines of a file's bytes, each with its line feed: every CR is dropped
// wherever it stands, a Ctrl-Z ends the data, a line ends at a LF. A last
// line without a LF is a line too (an editor that writes no final line feed
// would otherwise lose the last entry); an empty rest is none.
std::vector<std::string> SplitLines(std::string_view bytes);

// Splits one line into key and value. The key runs from the start up to and
// including the first blank (empty without a blank); the value lies strictly
// between the first and the last double quote (empty with fewer than two, or
// two adjacent ones). Blank and quote are ASCII, so this works on
// Windows-1252 bytes and on UTF-8 alike.
TextRow DecodeLine(std::string_view line);

// The rows of a whole file, decoded from Windows-1252 to UTF-8: one a line,
// malformed and empty lines included.
std::vector<TextRow> ParseProjectText(std::string_view bytes);

// The value of the first row whose key equals `key` exactly, as the window's
// table finds it. That table always ends with an empty row, so the empty key
// is always found.
std::optional<std::string> FindValue(std::span<const TextRow> rows, std::string_view key);

struct FileBytes {
    enum class Status { Ok, CannotOpen, ReadError };
    Status status = Status::Ok;
    // On a read error: what was read before it, up to its last complete line.
    std::string bytes;
    std::string error; // the system's reason when the status is not Ok
};

FileBytes ReadProjectFile(const std::string& path);

} // namespace tavrino::project
