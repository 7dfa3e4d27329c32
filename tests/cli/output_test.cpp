#include "cli/output.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "run_command_line.h"
#include "temp_file.h"

namespace tavrino::cli {
namespace {

constexpr std::array<std::string_view, 2> kColumns{"name", "count"};

std::string Written(OutputFormat format, int rows, RecordWriter::Layout layout = {},
                    std::string_view jsonTail = "\n")
{
    std::ostringstream out;
    RecordWriter writer(out, format, kColumns, layout);
    for (int row = 0; row < rows; ++row) {
        writer.Text(row == 0 ? "a,\"b\"" : "c\td");
        if (row == 0) {
            writer.Number(-7);
        } else {
            writer.Null();
        }
        writer.EndRow();
    }
    writer.EndDocument(jsonTail);
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(writer.Rows(), static_cast<std::size_t>(rows));
    return out.str();
}

TEST(RecordWriter, OneLayoutPerFormat)
{
    EXPECT_EQ(Written(OutputFormat::Csv, 2), "name,count\r\n\"a,\"\"b\"\"\",-7\r\nc\td,\r\n");
    EXPECT_EQ(Written(OutputFormat::Tsv, 2), "name\tcount\na,\"b\"\t-7\nc d\t\n");
    EXPECT_EQ(Written(OutputFormat::Tsv, 1, {.header = false}), "a,\"b\"\t-7\n");
    EXPECT_EQ(
        Written(OutputFormat::Json, 2),
        "[\n  {\"name\": \"a,\\\"b\\\"\", \"count\": -7},\n  {\"name\": \"c\\td\", \"count\": null}\n]\n");
    EXPECT_EQ(Written(OutputFormat::Json, 0), "[]\n");
    EXPECT_EQ(Written(OutputFormat::Json, 0, {.jsonOpening = "{\"rows\": ["}, ", \"n\": 0}\n"),
              "{\"rows\": [], \"n\": 0}\n");
    EXPECT_EQ(Written(OutputFormat::Csv, 0), "name,count\r\n");
}

TEST(RecordWriter, ReportsAStreamThatCannotBeWritten)
{
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    RecordWriter writer(out, OutputFormat::Csv, kColumns);
    EXPECT_FALSE(writer.Flush());
}

// Every command reads --format the same way; the reason lists its default first.
TEST(FormatOption, UnknownFormatNamesTheCommandsDefaultFirst)
{
    const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
        {{"identify", "--format", "xml", "88.5"}, "expected tsv, csv or json"},
        {{"map", "--format=xml"}, "expected csv, tsv or json"},
        {{"coverage", "--format", "xml", "-"}, "expected csv, tsv or json"},
        {{"texts", "--format", "xml"}, "expected csv, tsv or json"},
    };
    for (const auto& [arguments, reason] : cases) {
        const CommandResult result = RunWith(arguments);
        EXPECT_EQ(result.status, kExitUsage) << arguments.front();
        EXPECT_EQ(result.out, "") << arguments.front();
        EXPECT_NE(result.err.find("unknown format 'xml'; " + std::string(reason)), std::string::npos)
            << result.err;
    }
}

// --excel on every command that writes a table: UTF-8 with a byte-order
// mark, ';' between cells, CRLF; never with --format tsv or json.
TEST(FormatOption, ExcelOnEveryCommandThatWritesATable)
{
    const TempFile texts("output_test_N1.txt", "K1 \"Text 1\"\r\n");
    const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
        {{"map"}, "screen;item;address;type;setup_line;meaning\r\nEinrichtbild 1;"},
        {{"identify", "88.5"},
         "input;address;meaning;error\r\n88.5;DB59.DBX88.5;HBF-Statusanzeige: Störung;\r\n"},
        {{"texts", texts.Path()}, "key;value\r\nK1 ;Text 1\r\n"},
        {{"xref", "-"}, "file;line;block;access;address;screen;item;meaning;reason\r\n-;1;;read;DB59.DBW79;"},
        {{"coverage", "-"}, "finding;screen;item;address;setup_line;file;tag_line;tag_address;reason\r\n"},
    };
    for (const auto& [arguments, start] : cases) {
        std::vector<std::string_view> excel = arguments;
        excel.insert(excel.begin() + 1, "--excel");
        const CommandResult result = RunWith(excel, "L DB59.DBW 79\n");
        EXPECT_TRUE(result.out.starts_with("\xEF\xBB\xBF" + std::string(start))) << result.out.substr(0, 200);

        excel.insert(excel.begin() + 1, {"--format", "json"});
        const CommandResult refused = RunWith(excel, "L DB59.DBW 79\n");
        EXPECT_EQ(refused.status, kExitUsage) << arguments.front();
        EXPECT_NE(refused.err.find("--excel writes CSV"), std::string::npos) << refused.err;
    }
    EXPECT_NE(RunWith({"annotate", "--excel", "-"}).err.find("--excel does not apply"), std::string::npos);
    EXPECT_EQ(RunWith({"texts", "--excel", "--get", "K1 ", texts.Path()}).status, kExitUsage);
}

} // namespace
} // namespace tavrino::cli
