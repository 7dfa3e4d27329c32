#include "cli/reports.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavrino::cli {
namespace {

std::string Written(std::span<const PanelItem> rows, OutputFormat format,
                    s7::Notation notation = s7::Notation::Step7)
{
    std::ostringstream out;
    WriteMap(out, rows, format, notation);
    return out.str();
}

// A row whose texts need every kind of protection that the formats offer.
const std::vector<PanelItem> kAwkwardRows{
    {ItemKind::Fault, "Störungen", "a, \"b\"\tc", "Awkward", {s7::Width::Bit, 262, 0}, std::nullopt, "x\ny"},
    {ItemKind::CycleType, "Taktarten", "1. Taktart", "Plain", {s7::Width::Word, 79, 0}, 1051, "plain"},
};

TEST(WriteMap, CsvQuotesOnlyWhereNeededWithCrlf)
{
    EXPECT_EQ(Written(kAwkwardRows, OutputFormat::Csv),
              "screen,item,address,type,setup_line,meaning\r\n"
              "Störungen,\"a, \"\"b\"\"\tc\",DB59.DBX262.0,BOOL,,\"x\ny\"\r\n"
              "Taktarten,1. Taktart,DB59.DBW79,WORD,1051,plain\r\n");
}

TEST(WriteMap, TsvKeepsEachRowOnOneLine)
{
    EXPECT_EQ(Written(kAwkwardRows, OutputFormat::Tsv, s7::Notation::Tia),
              "screen\titem\taddress\ttype\tsetup_line\tmeaning\n"
              "Störungen\ta, \"b\" c\t%DB59.DBX262.0\tBOOL\t\tx y\n"
              "Taktarten\t1. Taktart\t%DB59.DBW79\tWORD\t1051\tplain\n");
}

TEST(WriteMap, JsonSetupLineIsNumberOrNull)
{
    EXPECT_EQ(Written(kAwkwardRows, OutputFormat::Json),
              "[\n"
              "  {\"screen\": \"Störungen\", \"item\": \"a, \\\"b\\\"\\tc\", \"address\": \"DB59.DBX262.0\", "
              "\"type\": \"BOOL\", \"setup_line\": null, \"meaning\": \"x\\ny\"},\n"
              "  {\"screen\": \"Taktarten\", \"item\": \"1. Taktart\", \"address\": \"DB59.DBW79\", "
              "\"type\": \"WORD\", \"setup_line\": 1051, \"meaning\": \"plain\"}\n"
              "]\n");
    EXPECT_EQ(Written({}, OutputFormat::Json), "[]\n");
}

} // namespace
} // namespace tavrino::cli
