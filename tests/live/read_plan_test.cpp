#include "live/read_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "live/panel_image.h"

namespace tavrino::live {
namespace {

// Every request and its answer fit the PDU and S7's item limit, and the
// requests read each wanted byte, in order, and nothing outside the first
// and last wanted byte.
void ExpectSoundPlan(const std::vector<ReadRequest>& plan, const std::vector<ByteRun>& runs, int pdu)
{
    std::vector<bool> read(static_cast<std::size_t>(runs.empty() ? 0 : Joined(runs).back().End()));
    std::int32_t last = -1;
    for (const ReadRequest& request : plan) {
        EXPECT_LE(RequestBytes(request), pdu);
        EXPECT_LE(AnswerBytes(request), pdu);
        EXPECT_GE(request.size(), 1u);
        EXPECT_LE(request.size(), static_cast<std::size_t>(kMostItemsPerRequest));
        for (const ByteRun& item : request) {
            EXPECT_GT(item.count, 0);
            EXPECT_GT(item.start, last) << "items overlap or go back";
            ASSERT_LE(item.End(), static_cast<std::int32_t>(read.size()));
            for (std::int32_t b = item.start; b < item.End(); ++b) {
                read[static_cast<std::size_t>(b)] = true;
            }
            last = item.End() - 1;
        }
    }
    for (const ByteRun& run : runs) {
        for (std::int32_t b = run.start; b < run.End(); ++b) {
            EXPECT_TRUE(read[static_cast<std::size_t>(b)]) << "byte " << b << " is not read";
        }
    }
}

// `count` runs of `bytes` each, 100 bytes apart: too far to be joined.
std::vector<ByteRun> RunsApart(int count, std::int32_t bytes)
{
    std::vector<ByteRun> runs;
    for (int i = 0; i < count; ++i) {
        runs.push_back({i * 100, bytes});
    }
    return runs;
}

TEST(ReadPlan, RunsAreSortedAndJoinedWhereTheyTouch)
{
    EXPECT_EQ(Joined({{10, 2}, {0, 4}, {4, 1}, {11, 5}, {30, 0}}), (std::vector<ByteRun>{{0, 5}, {10, 6}}));
    // A bit is its byte; a word from bit 8 on is bytes 1 and 2.
    const std::vector<s7::BitSpan> spans{{.first = 8 * 7 + 3, .end = 8 * 7 + 4}, {.first = 8, .end = 24}};
    EXPECT_EQ(RunsOf(spans), (std::vector<ByteRun>{{1, 2}, {7, 1}}));
}

TEST(ReadPlan, EachRequestAndItsAnswerFitThePdu)
{
    struct Case {
        std::vector<ByteRun> runs;
        int pdu;
        std::size_t requests;
    };
    for (const Case& c : {
             // All of DB59: 462 bytes an answer at 480, 222 at 240.
             Case{{{0, 4344}}, 480, 10},
             Case{{{0, 4344}}, 240, 20},
             Case{{{0, 462}}, 480, 1},
             Case{{{0, 463}}, 480, 2},
             // Odd items need a fill byte before the next one.
             Case{{{0, 1}, {10, 1}, {20, 1}, {30, 1}, {40, 1}, {50, 1}}, 240, 1},
             // Twenty-five items far apart: the item limit, then the next request.
             Case{RunsApart(25, 2), 480, 2},
             // A PDU of 240 takes 19 item addresses in its request.
             Case{RunsApart(20, 1), 240, 2},
         }) {
        SCOPED_TRACE(testing::Message() << c.runs.size() << " runs at PDU " << c.pdu);
        const std::vector<ReadRequest> plan = PlanRequests(c.runs, c.pdu);
        EXPECT_EQ(plan.size(), c.requests);
        ExpectSoundPlan(plan, c.runs, c.pdu);
    }
}

TEST(ReadPlan, RunsAFewBytesApartAreReadAsOne)
{
    const std::vector<ByteRun> runs{{0, 2}, {6, 2}, {20, 2}};
    const std::vector<ReadRequest> plan = PlanRequests(runs, 240);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0], (ReadRequest{{0, 8}, {20, 2}}));
}

TEST(ReadPlan, NoPlanBelowTheSmallestPdu)
{
    const std::vector<ByteRun> runs{{0, 100}};
    for (const int pdu : {0, 1, 18, 19, 239}) {
        EXPECT_TRUE(PlanRequests(runs, pdu).empty()) << pdu;
    }
}

TEST(ReadPlan, ThePanelsItemsAreOneRequestAtTheSmallestPdu)
{
    const std::vector<ByteRun> runs = EntryRuns(LiveEntries(false));
    const std::vector<ReadRequest> plan = PlanRequests(runs, kSmallestPdu);
    EXPECT_EQ(plan.size(), 1u);
    ExpectSoundPlan(plan, runs, kSmallestPdu);
}

} // namespace
} // namespace tavrino::live
