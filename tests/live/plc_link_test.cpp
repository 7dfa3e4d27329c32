/*
 * Runs a PlcLink against test PLCs on loopback: connecting, reading the whole panel block, and the
 * error for each way this can fail. Each test connects first and then reads into a buffer of the
 * block's size, which it compares with the pattern the test PLC serves. The failure tests also
 * check Connected(), because an error about the block keeps the connection while a lost PLC ends
 * it.
 */
#include "live/plc_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "live/panel_image.h"
#include "live_test_support.h"
#include "test_plc.h"

namespace tavrino::live {
namespace {

using testing::Loopback;
using testing::TestPlc;

// A zeroed buffer of exactly the 4344 bytes the panel uses, for ReadPanelBlock to fill.
std::vector<std::uint8_t> PanelBytes()
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(PanelBlockBytes()));
}

TEST(PlcLink, ReadsThePanelBytesOfDb59InSeveralRequests)
{
    TestPlc plc;
    PlcLink link;
    ASSERT_EQ(link.Connect(Loopback(plc.Port())), std::nullopt);
    EXPECT_TRUE(link.Connected());
    // 4344 bytes do not fit one PDU: the read is split and put together.
    EXPECT_GT(link.PduSize(), 0);
    EXPECT_LT(link.PduSize(), PanelBlockBytes());

    std::vector<std::uint8_t> bytes = PanelBytes();
    ASSERT_EQ(link.ReadPanelBlock(bytes), std::nullopt);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], testing::PatternByte(i)) << "byte " << i;
    }

    // Changed on the open connection, so the second read has to fetch the bytes anew. Byte 4343 is
    // the last of the block and shows that the final request reaches its end.
    plc.SetBit(88, 5, true);
    plc.SetBit(4343, 7, false);
    ASSERT_EQ(link.ReadPanelBlock(bytes), std::nullopt);
    // Bit 5 of byte 88 is bit 709 of the image, so the span is {709, 710}.
    EXPECT_EQ(ValueText(bytes, {88 * 8 + 5, 88 * 8 + 6}), "1");
    EXPECT_EQ(bytes[4343], testing::PatternByte(4343) & 0x7F);
}

// Even without any headers, 4344 bytes need at least 19 replies of 240 bytes or 10 of 480. The
// comparison byte by byte would show a gap or an overlap where two parts meet.
TEST(PlcLink, ReadsTheWholeBlockAtThePduThePlcImposes)
{
    // The link proposes 480 bytes; an S7-300 imposes 240, which takes twice
    // the requests. More than was proposed is refused (hostile_plc_test).
    for (const std::int32_t pdu : {240, 480}) {
        SCOPED_TRACE(pdu);
        TestPlc plc(TestPlc::Shape{.pduSize = pdu});
        PlcLink link;
        ASSERT_EQ(link.Connect(Loopback(plc.Port())), std::nullopt);
        EXPECT_EQ(link.PduSize(), pdu);
        std::vector<std::uint8_t> bytes = PanelBytes();
        ASSERT_EQ(link.ReadPanelBlock(bytes), std::nullopt);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], testing::PatternByte(i)) << "byte " << i;
        }
    }
}

TEST(PlcLink, SaysWhatIsWrongWithTheBlock)
{
    struct Case {
        TestPlc::Shape shape;
        LinkFailure failure;
        const char* text;
    };
    // 4343 bytes is one short of the block, the closest size that must still be refused. The block
    // of 1 byte checks the singular in the text.
    for (const Case& c :
         {Case{{.hasPanelBlock = false},
               LinkFailure::BlockMissing,
               "DB59 does not exist in the PLC at 127.0.0.1:"},
          Case{{.blockBytes = 100}, LinkFailure::BlockTooShort, "DB59 has 100 bytes but the panel uses 4344"},
          Case{{.blockBytes = 4343},
               LinkFailure::BlockTooShort,
               "DB59 has 4343 bytes but the panel uses 4344"},
          Case{{.blockBytes = 1}, LinkFailure::BlockTooShort, "DB59 has 1 byte but the panel uses 4344"}}) {
        TestPlc plc(c.shape);
        PlcLink link;
        ASSERT_EQ(link.Connect(Loopback(plc.Port())), std::nullopt);
        std::vector<std::uint8_t> bytes = PanelBytes();
        const std::optional<LinkError> error = link.ReadPanelBlock(bytes);
        ASSERT_NE(error, std::nullopt) << c.text;
        EXPECT_EQ(error->failure, c.failure) << error->text;
        // Only the start is compared, since the text for the missing block goes on with a port
        // that differs from run to run.
        EXPECT_EQ(error->text.substr(0, std::string_view(c.text).size()), c.text);
        // The connection is sound: the PLC answered.
        EXPECT_TRUE(link.Connected());
    }
}

// A port where nobody listens is refused, while a peer that stays silent uses up the timeout. The
// two give different failures, and the 200 ms passed in has to turn up in the text.
TEST(PlcLink, SaysWhyItCannotConnect)
{
    {
        const std::uint16_t port = testing::FreeLoopbackPort();
        PlcLink link;
        const std::optional<LinkError> error = link.Connect(Loopback(port));
        ASSERT_NE(error, std::nullopt);
        EXPECT_EQ(error->failure, LinkFailure::Refused);
        EXPECT_EQ(error->text, "connection refused by 127.0.0.1:" + std::to_string(port) +
                                   " (no S7 server listens on that port)");
        EXPECT_FALSE(link.Connected());
    }
    {
        testing::SilentPeer peer;
        PlcLink link;
        const std::optional<LinkError> error = link.Connect(Loopback(peer.Port(), 200));
        ASSERT_NE(error, std::nullopt);
        EXPECT_EQ(error->failure, LinkFailure::NoAnswer);
        EXPECT_EQ(error->text, "no answer from 127.0.0.1:" + std::to_string(peer.Port()) + " within 200 ms");
        EXPECT_FALSE(link.Connected());
    }
}

TEST(PlcLink, AStoppedPlcIsLostAndFoundAgainAfterItsRestart)
{
    TestPlc plc;
    PlcLink link;
    ASSERT_EQ(link.Connect(Loopback(plc.Port(), 300)), std::nullopt);
    std::vector<std::uint8_t> bytes = PanelBytes();
    ASSERT_EQ(link.ReadPanelBlock(bytes), std::nullopt);

    plc.Stop();
    const std::optional<LinkError> lost = link.ReadPanelBlock(bytes);
    ASSERT_NE(lost, std::nullopt);
    // Which of the two it is depends on whether the read notices the closed connection or runs
    // into its 300 ms timeout.
    EXPECT_TRUE(lost->failure == LinkFailure::Lost || lost->failure == LinkFailure::NoAnswer) << lost->text;
    // The failed read itself marks the link as not connected; no call to disconnect is needed.
    EXPECT_FALSE(link.Connected());
    EXPECT_NE(link.Connect(Loopback(plc.Port(), 300)), std::nullopt);

    ASSERT_TRUE(plc.Start());
    // The same link object connects again after a lost read and a failed attempt, so neither may
    // leave state behind that blocks the next Connect.
    ASSERT_EQ(link.Connect(Loopback(plc.Port(), 300)), std::nullopt);
    EXPECT_EQ(link.ReadPanelBlock(bytes), std::nullopt);
}

} // namespace
} // namespace tavrino::live
