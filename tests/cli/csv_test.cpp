#include "cli/csv.h"

#include <gtest/gtest.h>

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

TEST(CsvField, QuotesOnlyFieldsThatNeedIt)
{
    EXPECT_EQ(CsvField("Einschaltbedingung 4 / Zust. '-'"), "Einschaltbedingung 4 / Zust. '-'");
    EXPECT_EQ(CsvField(""), "");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("a\r\nb"), "\"a\r\nb\"");
}

TEST(QuoteCell, QuotesForTheTablesDelimiter)
{
    EXPECT_EQ(QuoteCell("a,b", ';'), "a,b");
    EXPECT_EQ(QuoteCell("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(QuoteCell("tab\there", '\t'), "\"tab\there\"");
    EXPECT_EQ(TsvField("a\tb\r\nc"), "a b  c");
}

} // namespace
} // namespace tavrino::cli
