#include "cli/tag_table.h"

#include <gtest/gtest.h>

#include "project/windows1252.h"

namespace tavrino::cli {
namespace {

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
