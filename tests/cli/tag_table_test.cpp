#include "cli/tag_table.h"

#include <gtest/gtest.h>

#include "project/windows1252.h"

namespace tavrino::cli {
namespace {

TEST(DetectDelimiter, TheHeadersMostFrequentSeparatorOutsideQuotes)
{
    EXPECT_EQ(DetectDelimiter("Name,Address,Comment\n"), ',');
    EXPECT_EQ(DetectDelimiter("Name;Adresse;Kommentar, frei\n"), ';');
    EXPECT_EQ(DetectDelimiter("Name\tAddress\tNote; a, b\n"), '\t');
    EXPECT_EQ(DetectDelimiter("\"a;b;c\",Address\n"), ',');
    EXPECT_EQ(DetectDelimiter("Address\nx;y;z\n"), ',');
}

TEST(CsvReader, RecordsKeepTheirBytesLineEndsAndFirstLine)
{
    const std::string_view data = "a,\"b,\"\"c\"\"\r\nd\"\r\n\n\"e\",f\n"
                                  "g,h";
    CsvReader reader(data, ',');
    CsvRecord record;
    std::vector<std::string> cells;

    ASSERT_TRUE(reader.Next(record, cells));
    EXPECT_EQ(record.text, "a,\"b,\"\"c\"\"\r\nd\"");
    EXPECT_EQ(record.lineEnd, "\r\n");
    EXPECT_EQ(record.line, 1u);
    EXPECT_EQ(cells, (std::vector<std::string>{"a", "b,\"c\"\r\nd"}));

    ASSERT_TRUE(reader.Next(record, cells));
    EXPECT_EQ(record.text, "");
    EXPECT_EQ(record.line, 3u);

    ASSERT_TRUE(reader.Next(record, cells));
    EXPECT_EQ(cells, (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(record.line, 4u);

    ASSERT_TRUE(reader.Next(record, cells));
    EXPECT_EQ(record.text, "g,h");
    EXPECT_EQ(record.lineEnd, "");
    EXPECT_EQ(record.line, 5u);
    EXPECT_FALSE(reader.Next(record, cells));
}

TEST(CsvReader, AQuoteInsideAnUnquotedCellIsACharacterAndAnOpenQuoteRunsToTheEnd)
{
    CsvReader reader("5\" pipe;x\n\"open;\ny\n", ';');
    CsvRecord record;
    std::vector<std::string> cells;
    ASSERT_TRUE(reader.Next(record, cells));
    EXPECT_EQ(cells, (std::vector<std::string>{"5\" pipe", "x"}));
    EXPECT_FALSE(record.unterminatedQuote);
    ASSERT_TRUE(reader.Next(record, cells));
    EXPECT_TRUE(record.unterminatedQuote);
    EXPECT_EQ(record.text, "\"open;\ny\n");
    EXPECT_FALSE(reader.Next(record, cells));
}

TEST(FindAddressColumn, ByKnownNameByGivenNameOrByNumber)
{
    const std::vector<std::string> header{"Name", " Logische Adresse ", "Address", "Kommentar"};
    EXPECT_EQ(FindAddressColumn(header, ""), 1u);
    EXPECT_EQ(FindAddressColumn(header, "address"), 2u);
    EXPECT_EQ(FindAddressColumn(header, "4"), 3u);
    EXPECT_THROW(FindAddressColumn(header, "5"), TableError);
    EXPECT_THROW(FindAddressColumn(header, "0"), TableError);
    EXPECT_THROW(FindAddressColumn(header, "Symbol"), TableError);
    EXPECT_THROW(FindAddressColumn({"Name", "Comment"}, ""), TableError);
}

TEST(Windows1252, GermanTextAndTheSpecialRowBothWays)
{
    const std::string utf8 = "Gesamtzähler Werkstücke ÄÖÜß € „x“ ™";
    const std::string cp1252 = "Gesamtz\xE4hler Werkst\xFC"
                               "cke \xC4\xD6\xDC\xDF \x80 \x84x\x93 \x99";
    EXPECT_EQ(project::EncodeWindows1252(utf8), cp1252);
    EXPECT_EQ(project::DecodeWindows1252(cp1252), utf8);
    // An unassigned byte survives the round trip; what has no byte is '?'.
    EXPECT_EQ(project::EncodeWindows1252(project::DecodeWindows1252("\x81\x9D")), "\x81\x9D");
    EXPECT_EQ(project::EncodeWindows1252("✓ \xFF"), "? ?");
}

} // namespace
} // namespace tavrino::cli
