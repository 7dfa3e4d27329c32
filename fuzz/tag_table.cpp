// The tag table reader, through annotate, on any table. Input: one byte that
// chooses the options (bits 0-1 the delimiter: found, ',', ';' or tab; bits
// 2-3 the encoding: found, UTF-8 or Windows-1252; bits 4-5 the column: found,
// 1, 2 or the header "Name"), then the table's bytes.
//
// annotate writes the table back record for record, each record's bytes and
// line end as they were; every record but a blank line or an unclosed quote
// gets exactly two cells appended: the header "DB59 address" and "DB59
// meaning", a data row the STEP 7 address (a range as its ANY pointer) and
// the meaning of its address cell (in the table's encoding). No row is
// lost: the exit status is 1 exactly when a row could not be read, and 2,
// with nothing written, only for a table that cannot be used (empty, no
// such column, no closed header row).
//
// Records and cells are read back by a reader of this target's own, from the
// rules of tag_table.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/tag_table.h"
#include "core/identify.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/text_readers.h"
#include "project/windows1252.h"

namespace {

struct Record {
    std::string_view text;    // without the line end
    std::string_view lineEnd; // "\n", "\r\n" or empty at the end of the data
    std::vector<std::string> cells;
    bool open = false; // a quoted cell runs to the end of the data
};

// A record ends at a LF outside quotes, a CR before it belongs to the line
// end. A cell that starts with a quote is quoted up to the next single quote
// (a doubled one stands for one); a quote anywhere else is a character.
std::vector<Record> ReadRecords(std::string_view data, char delimiter)
{
    std::vector<Record> records;
    std::size_t i = 0;
    while (i < data.size()) {
        Record record;
        const std::size_t start = i;
        std::size_t end = data.size();
        std::string cell;
        bool quoted = false;
        bool atCellStart = true;
        for (; i < data.size(); ++i) {
            const char c = data[i];
            if (quoted) {
                if (c != '"') {
                    cell += c;
                } else if (i + 1 < data.size() && data[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == '\n') {
                end = i > start && data[i - 1] == '\r' ? i - 1 : i;
                if (end < i) {
                    cell.pop_back();
                }
                record.lineEnd = data.substr(end, i + 1 - end);
                ++i;
                break;
            } else if (c == delimiter) {
                record.cells.push_back(cell);
                cell.clear();
                atCellStart = true;
            } else if (c == '"' && atCellStart) {
                quoted = true;
                atCellStart = false;
            } else {
                cell += c;
                atCellStart = false;
            }
        }
        record.cells.push_back(cell);
        record.open = quoted;
        record.text = data.substr(start, end - start);
        records.push_back(std::move(record));
    }
    return records;
}

std::string_view Trimmed(std::string_view cell)
{
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrino::cli;
    if (size < 1) {
        return 0;
    }
    const unsigned options = data[0];
    const std::string_view table(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string_view> arguments{"annotate"};
    constexpr std::string_view kDelimiters[] = {"", "--delimiter=,", "--delimiter=;", "--delimiter=tab"};
    constexpr std::string_view kEncodings[] = {"", "--encoding=utf-8", "--encoding=windows-1252", ""};
    constexpr std::string_view kColumnOptions[] = {"", "--column=1", "--column=2", "--column=Name"};
    constexpr std::string_view kColumns[] = {"", "1", "2", "Name"};
    for (const std::string_view option :
         {kDelimiters[options & 3], kEncodings[(options >> 2) & 3], kColumnOptions[(options >> 4) & 3]}) {
        if (!option.empty()) {
            arguments.push_back(option);
        }
    }
    arguments.push_back("-");
    std::istringstream in{std::string(table)};
    std::ostringstream outStream;
    std::ostringstream err;
    const int status = RunCommandLine(arguments, in, outStream, err);
    const std::string out = outStream.str();
    FUZZ_CHECK(status == 0 || status == 1 || status == 2);

    const std::string_view bom = table.starts_with("\xEF\xBB\xBF") ? table.substr(0, 3) : std::string_view();
    const std::string_view records = table.substr(bom.size());
    if (records.empty()) {
        FUZZ_CHECK(status == 2 && out.empty());
        return 0;
    }
    constexpr char kDelimiterChars[] = {'\0', ',', ';', '\t'};
    const char delimiter = (options & 3) != 0 ? kDelimiterChars[options & 3] : DetectDelimiter(records);
    const unsigned encodingOption = (options >> 2) & 3;
    const bool windows1252 = encodingOption == 2 || ((encodingOption == 0 || encodingOption == 3) &&
                                                     bom.empty() && !tavrino::fuzz::ValidUtf8(records));
    const auto encoded = [windows1252](std::string_view text) {
        return windows1252 ? tavrino::project::EncodeWindows1252(text) : std::string(text);
    };

    const std::vector<Record> input = ReadRecords(records, delimiter);
    std::size_t column = 0;
    bool usable = !input.front().open;
    try {
        column = FindAddressColumn(input.front().cells, std::string(kColumns[(options >> 4) & 3]));
    } catch (const TableError&) {
        usable = false;
    }
    if (!usable) {
        FUZZ_CHECK(status == 2 && out.empty());
        return 0;
    }
    FUZZ_CHECK(status != 2);

    FUZZ_CHECK(std::string_view(out).starts_with(bom));
    const std::vector<Record> output = ReadRecords(std::string_view(out).substr(bom.size()), delimiter);
    FUZZ_CHECK(output.size() == input.size());
    bool problems = false;
    for (std::size_t k = 0; k < input.size(); ++k) {
        const Record& before = input[k];
        const Record& after = output[k];
        FUZZ_CHECK(after.lineEnd == before.lineEnd);
        if (k > 0 && (before.text.empty() || before.open)) {
            FUZZ_CHECK(after.text == before.text);
            problems = problems || before.open;
            continue;
        }
        FUZZ_CHECK(after.text.size() > before.text.size() && after.text.starts_with(before.text) &&
                   after.text[before.text.size()] == delimiter);
        const std::size_t count = before.cells.size();
        FUZZ_CHECK(after.cells.size() == count + 2);
        FUZZ_CHECK(std::equal(before.cells.begin(), before.cells.end(), after.cells.begin()));

        std::string address;
        std::string meaning;
        if (k == 0) {
            address = "DB59 address";
            meaning = "DB59 meaning";
        } else if (count <= column) {
            problems = true;
        } else if (const std::string_view cell = Trimmed(before.cells[column]); !cell.empty()) {
            const tavrino::Identification id = tavrino::Identify(cell);
            id.AppendStep7Text(address);
            meaning = encoded(id.meaning);
            problems = problems || (id.rejected && !id.otherArea);
        }
        FUZZ_CHECK(after.cells[count] == address && after.cells[count + 1] == meaning);
    }
    FUZZ_CHECK(status == (problems ? 1 : 0));
    return 0;
}
