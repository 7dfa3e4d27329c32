#include "live/panel_watch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "live_test_support.h"
#include "test_plc.h"

namespace tavrino::live {
namespace {

using namespace std::chrono_literals;
using testing::Eventually;
using testing::Loopback;
using testing::TestPlc;

// An event in a line that a failed check can show: "change DB59.DBX130.0
// 0 1", "lost connection refused by ...".
std::string Line(const WatchEvent& event)
{
    static const std::vector<LiveEntry> entries = LiveEntries(true);
    switch (event.kind) {
    case WatchEventKind::Connected:
        return "connected";
    case WatchEventKind::State:
        return "state " + entries.at(event.entry).address + ' ' + event.newValue;
    case WatchEventKind::Change:
        return "change " + entries.at(event.entry).address + ' ' + event.oldValue + ' ' + event.newValue;
    case WatchEventKind::Lost:
        return "lost " + event.reason;
    case WatchEventKind::Bytes:
        return "bytes";
    }
    return {};
}

// The batches a watch hands over, one line per event, for the test's
// thread to wait for.
class BatchLog {
public:
    PanelWatch::Sink Sink()
    {
        return [this](WatchBatch batch) {
            // The time of the poll, on the clock of the wall.
            EXPECT_LE(created_, batch.time);
            EXPECT_LE(batch.time, std::chrono::system_clock::now());
            std::vector<std::string> lines;
            for (const WatchEvent& event : batch.events) {
                lines.push_back(Line(event));
                if (event.kind == WatchEventKind::Connected) {
                    EXPECT_GT(event.pduSize, 0);
                }
            }
            {
                const std::lock_guard lock(mutex_);
                batches_.push_back(std::move(lines));
            }
            arrived_.notify_all();
        };
    }

    // Waits, for at most 10 s, until `done` holds for the batches so far.
    std::vector<std::vector<std::string>>
    WaitFor(const std::function<bool(const std::vector<std::vector<std::string>>&)>& done)
    {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, 10s, [&] { return done(batches_); });
        return batches_;
    }

    // Waits until there are `count` batches; returns them all.
    std::vector<std::vector<std::string>> WaitForBatches(std::size_t count)
    {
        return WaitFor([count](const auto& batches) { return batches.size() >= count; });
    }

private:
    const std::chrono::system_clock::time_point created_ = std::chrono::system_clock::now();
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::vector<std::string>> batches_;
};

TEST(PanelWatch, ReportsTheSetEntriesFirstAndThenEachChange)
{
    TestPlc plc({.pattern = false});
    plc.SetBit(88, 5, true); // HBF_Stoerung, a named area
    plc.Change([](std::span<std::uint8_t> bytes) {
        bytes[79] = 0x12; // the setup-line word
        bytes[80] = 0x34;
        bytes[1006 + 3] = 1; // Gesamtzähler Werkstücke, a double word
    });
    BatchLog log;
    PanelWatch watch(Loopback(plc.Port(), 300), 10ms, log.Sink());

    const auto first = log.WaitForBatches(1);
    ASSERT_EQ(first.size(), 1u);
    // The items in screen order, then the named areas.
    EXPECT_EQ(first[0], (std::vector<std::string>{"connected", "state DB59.DBD1006 1",
                                                  "state DB59.DBW79 4660", "state DB59.DBX88.5 1"}));

    plc.SetBit(130, 0, true);
    const auto second = log.WaitForBatches(2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1], std::vector<std::string>{"change DB59.DBX130.0 0 1"});

    const WatchStatus status = watch.Status();
    EXPECT_TRUE(status.connected);
    EXPECT_GE(status.polls, 2u);
    EXPECT_EQ(status.changes, 1u);
    EXPECT_EQ(status.losses, 0u);
    EXPECT_GT(status.pduSize, 0);
    EXPECT_GT(status.pollsPerSecond, 0);
    EXPECT_EQ(status.lastReason, "");
    const std::vector<std::uint8_t> bytes = watch.Latest().bytes;
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(PanelBlockBytes()));
    EXPECT_EQ(bytes[130], 1);
    EXPECT_EQ(bytes[79], 0x12);
}

TEST(PanelWatch, AfterALossReportsWhatChangedWhileThePlcWasAway)
{
    TestPlc plc({.pattern = false});
    plc.SetBit(88, 5, true);
    BatchLog log;
    PanelWatch watch(Loopback(plc.Port(), 300), 10ms, log.Sink());
    ASSERT_EQ(log.WaitForBatches(1).size(), 1u);

    plc.Stop();
    const auto lost = log.WaitForBatches(2);
    ASSERT_EQ(lost.size(), 2u);
    ASSERT_EQ(lost[1].size(), 1u);
    // Closed, or no answer: whichever the read in flight met.
    EXPECT_NE(lost[1][0].find(" 127.0.0.1:" + std::to_string(plc.Port()) + ' '), std::string::npos)
        << lost[1][0];

    plc.SetBit(88, 5, false);
    plc.SetBit(130, 1, true);
    plc.SetBit(131, 0, true);
    plc.SetBit(131, 0, false); // set and cleared while away: no change
    ASSERT_TRUE(plc.Start());
    const auto found = log.WaitFor(
        [](const auto& batches) { return batches.size() > 2 && batches.back().front() == "connected"; });
    ASSERT_GT(found.size(), 2u);
    // In between, another lost line only for another reason (the port now
    // refuses).
    for (std::size_t i = 2; i + 1 < found.size(); ++i) {
        ASSERT_EQ(found[i].size(), 1u);
        EXPECT_TRUE(found[i][0].starts_with("lost connection refused by ")) << found[i][0];
    }
    EXPECT_EQ(found.back(),
              (std::vector<std::string>{"connected", "change DB59.DBX130.1 0 1", "change DB59.DBX88.5 1 0"}));

    const WatchStatus status = watch.Status();
    EXPECT_TRUE(status.connected);
    EXPECT_EQ(status.losses, 1u);
    EXPECT_EQ(status.changes, 2u);
    EXPECT_EQ(status.failedAttempts, 0u);
    EXPECT_NE(status.lastReason, "");
}

TEST(PanelWatch, APlcThatCannotBeReadIsReportedOnceAndTriedAgain)
{
    testing::SilentPeer silent;
    TestPlc missing({.hasPanelBlock = false});
    const std::uint16_t refused = testing::FreeLoopbackPort();
    const auto where = [](std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); };
    struct Case {
        std::uint16_t port;
        std::string reason;
    };
    for (const Case& c : {
             Case{silent.Port(), "no answer from " + where(silent.Port()) + " within 100 ms"},
             Case{refused,
                  "connection refused by " + where(refused) + " (no S7 server listens on that port)"},
             Case{missing.Port(), "DB59 does not exist in the PLC at " + where(missing.Port())},
         }) {
        BatchLog log;
        PanelWatch watch(Loopback(c.port, 100), 10ms, log.Sink());
        EXPECT_TRUE(Eventually([&] { return watch.Status().failedAttempts >= 2; })) << c.reason;
        watch.Stop();
        // Only the first failure is written; the attempts after it failed
        // for the same reason.
        EXPECT_EQ(log.WaitForBatches(1), std::vector<std::vector<std::string>>{{"lost " + c.reason}});
        const WatchStatus status = watch.Status();
        EXPECT_FALSE(status.connected);
        EXPECT_EQ(status.losses, 1u);
        EXPECT_EQ(status.polls, 0u);
        EXPECT_EQ(status.pollsPerSecond, 0);
        EXPECT_EQ(status.lastReason, c.reason);
        EXPECT_TRUE(watch.Latest().bytes.empty());
    }
}

} // namespace
} // namespace tavrino::live
