/*
 * Reads a project file and turns its bytes into rows that can be searched. The bytes from
 * ReadProjectFile go to ParseProjectText, which cuts them with SplitLines, decodes each line and
 * splits it with DecodeLine; FindValue then searches the rows. Lines are cut before decoding, so
 * the control characters are compared as single bytes.
 */
#include "project_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "windows1252.h"

namespace tavrino::project {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfData = '\x1A'; // Ctrl-Z

} // namespace

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes) {
        if (c == kEndOfData) {
            break;
        }
        if (c == kCarriageReturn) {
            continue;
        }
        line += c;
        if (c == kLineFeed) {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before the next line
            // grows in it.
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

TextRow DecodeLine(std::string_view line)
{
    TextRow row;
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos) {
        row.key = line.substr(0, blank + 1);
    }
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    // A single quote gives first == last and an adjacent pair last == first + 1; both leave the
    // value empty. For K "ab" the quotes stand at 2 and 5, so two characters from 3 are taken.
    if (first != std::string_view::npos && last > first + 1) {
        row.value = line.substr(first + 1, last - first - 1);
    }
    return row;
}

std::vector<TextRow> ParseProjectText(std::string_view bytes)
{
    std::vector<TextRow> rows;
    for (const std::string& line : SplitLines(bytes)) {
        rows.push_back(DecodeLine(DecodeWindows1252(line)));
    }
    return rows;
}

std::optional<std::string> FindValue(std::span<const TextRow> rows, std::string_view key)
{
    for (const TextRow& row : rows) {
        if (row.key == key) {
            return row.value;
        }
    }
    if (key.empty()) {
        return std::string(); // the table's empty last row
    }
    return std::nullopt;
}

FileBytes ReadProjectFile(const std::string& path)
{
    FileBytes result;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        result.status = FileBytes::Status::CannotOpen;
        result.error = std::strerror(errno);
        return result;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        result.bytes.append(buffer, count);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file.get()) != 0) {
        result.status = FileBytes::Status::ReadError;
        result.error = std::strerror(errno);
        // A line cut short by the error is no last line: keep the complete ones.
        if (result.bytes.find(kEndOfData) == std::string::npos) {
            // Reached only without a Ctrl-Z, since bytes after one are ignored anyway. "A\nB" is
            // cut to its first two bytes.
            const std::size_t lastLineFeed = result.bytes.rfind(kLineFeed);
            result.bytes.resize(lastLineFeed == std::string::npos ? 0 : lastLineFeed + 1);
        }
    }
    return result;
}

} // namespace tavrino::project
