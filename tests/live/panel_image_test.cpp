/*
 * Checks how spans of bits in a panel image turn into text, and how the list of live entries is
 * built. The values come from a small hand-made image, so no PLC takes part, while the entries are
 * held against the catalogue and the block size.
 */
#include "live/panel_image.h"

#include <gtest/gtest.h>

#include "core/panel_catalogue.h"

namespace tavrino::live {
namespace {

TEST(PanelImage, TheBlockEndsWithTheLastNamedByte)
{
    EXPECT_EQ(PanelBlockBytes(), 4344);
}

TEST(PanelImage, ValuesAreReadHighByteFirst)
{
    std::vector<std::uint8_t> image(8, 0);
    image[0] = 0b0010'0001;
    image[1] = 0x12;
    image[2] = 0x34;
    image[3] = 0xFF;
    image[4] = 0xFE;
    struct Case {
        s7::BitSpan bits;
        const char* value;
    };
    // Spans count bits from the lowest bit of byte 0, with the end excluded. Spans of 8, 16 and 32
    // bits print as decimals: bits 8 to 24 hold 0x12 0x34, hence 4660. The 40 and 64 bit spans
    // print as hex bytes, and {3, 7} lists its bits lowest first, hence 0010.
    for (const Case& c :
         {Case{{0, 1}, "1"}, Case{{1, 2}, "0"}, Case{{5, 6}, "1"}, Case{{0, 8}, "33"}, Case{{8, 24}, "4660"},
          Case{{8, 40}, "305463294"}, Case{{24, 56}, "4294836224"}, Case{{0, 40}, "21 12 34 FF FE"},
          Case{{3, 7}, "0010"}, Case{{0, 64}, "21 12 34 FF FE 00 00 00"}}) {
        EXPECT_EQ(ValueText(image, c.bits), c.value) << c.bits.first << ".." << c.bits.end;
    }
    EXPECT_TRUE(IsSet(image, {0, 1}));
    // Bits 0 and 5 are set on either side of this span, so counting either end wrongly would show.
    EXPECT_FALSE(IsSet(image, {1, 5}));
    EXPECT_FALSE(IsSet(image, {40, 64}));

    std::vector<std::uint8_t> other = image;
    other[7] = 1;
    EXPECT_TRUE(SameValue(image, other, {0, 56}));
    EXPECT_FALSE(SameValue(image, other, {56, 64}));
}

TEST(PanelImage, EntriesAreTheItemsThenTheNamedAreas)
{
    const std::vector<LiveEntry> items = LiveEntries(false);
    const std::vector<LiveEntry> all = LiveEntries(true);
    ASSERT_EQ(items.size(), Catalogue().Items().size());
    ASSERT_EQ(all.size(), items.size() + Catalogue().Ranges().size());
    EXPECT_EQ(items.front().screen, "Einrichtbild 1");
    for (const LiveEntry& entry : all) {
        EXPECT_LE(entry.bits.end, std::int64_t{PanelBlockBytes()} * 8) << entry.item;
    }
    const auto area = [&](std::string_view identifier) {
        for (const LiveEntry& entry : all) {
            if (entry.item == identifier) {
                return entry;
            }
        }
        return LiveEntry{};
    };
    EXPECT_EQ(area("Sammelquittierung").address, "DB59.DBX78.0");
    EXPECT_EQ(area("Sammelquittierung").screen, "");
    EXPECT_EQ(area("Override").address, "DB59.DBW72");
    EXPECT_EQ(area("Bildmaskenerkennung").address, "DB59.DBD82");
    EXPECT_EQ(area("Erstfehler").address, "P#DB59.DBX94.0 BYTE 32");
}

} // namespace
} // namespace tavrino::live
