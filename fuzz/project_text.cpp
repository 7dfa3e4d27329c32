// The project text reader on any file bytes.
//
// The data are the bytes before the first Ctrl-Z with every CR dropped.
// SplitLines gives them back whole, cut after each LF; every line becomes one
// row, and no byte that belongs to a value is lost: a row's value, encoded
// back to Windows-1252, is exactly the bytes between the first and the last
// double quote of its line, and its key the bytes up to and including the
// first blank. Decoding Windows-1252 and encoding it again gives back every
// byte, and the decoded text is valid UTF-8. FindValue finds the first row
// of a key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_readers.h"
#include "project/project_text.h"
#include "project/windows1252.h"

namespace {

// The characters of a text: its UTF-8 sequences and its stray bytes.
std::size_t Characters(std::string_view text)
{
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!tavrino::fuzz::NextCodePoint(text, i)) {
            ++i;
        }
        ++count;
    }
    return count;
}

std::string Data(std::string_view bytes)
{
    std::string data;
    for (const char c : bytes.substr(0, bytes.find('\x1A'))) {
        if (c != '\r') {
            data += c;
        }
    }
    return data;
}

// The value of a line: what lies between its first and last double quote.
std::string_view ValueBytes(std::string_view line)
{
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    if (first == std::string_view::npos || last == first) {
        return {};
    }
    return line.substr(first + 1, last - first - 1);
}

std::string_view KeyBytes(std::string_view line)
{
    const std::size_t blank = line.find(' ');
    return blank == std::string_view::npos ? std::string_view() : line.substr(0, blank + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrino::project;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = DecodeWindows1252(bytes);
    FUZZ_CHECK(tavrino::fuzz::ValidUtf8(decoded));
    FUZZ_CHECK(EncodeWindows1252(decoded) == bytes);
    // Text that is no Windows-1252 is replaced, never dropped or grown.
    const std::string encoded = EncodeWindows1252(bytes);
    FUZZ_CHECK(encoded.size() == Characters(bytes));
    const auto questionMarks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    if (tavrino::fuzz::ValidUtf8(bytes) && questionMarks(encoded) == questionMarks(bytes)) {
        FUZZ_CHECK(DecodeWindows1252(encoded) == bytes);
    }

    const std::string text = Data(bytes);
    const std::vector<std::string> lines = SplitLines(bytes);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A LF ends a line, and only the last may lack one.
        FUZZ_CHECK(!line.empty() && line.find('\n') >= line.size() - 1);
        FUZZ_CHECK(line.ends_with('\n') || i + 1 == lines.size());
        joined += line;
    }
    FUZZ_CHECK(joined == text);

    const std::vector<TextRow> rows = ParseProjectText(bytes);
    FUZZ_CHECK(rows.size() == lines.size());
    std::map<std::string, std::size_t> firstRowOfKey;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view line = lines[i];
        FUZZ_CHECK(EncodeWindows1252(rows[i].value) == ValueBytes(line));
        FUZZ_CHECK(EncodeWindows1252(rows[i].key) == KeyBytes(line));
        const TextRow raw = DecodeLine(line);
        FUZZ_CHECK(raw.value == ValueBytes(line) && raw.key == KeyBytes(line));

        // The first row with this key answers for it.
        const std::size_t first = firstRowOfKey.try_emplace(rows[i].key, i).first->second;
        FUZZ_CHECK(FindValue(rows, rows[i].key) == rows[first].value);
    }
    FUZZ_CHECK(FindValue(rows, "").has_value());
    return 0;
}
