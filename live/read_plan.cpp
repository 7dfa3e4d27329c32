#include "read_plan.h"

#include <algorithm>

namespace tavrino::live {
namespace {

// A job's header and its function and item count; each item's address.
constexpr int kRequestHeader = 10 + 2;
constexpr int kRequestItem = 12;
// An ack-data header and its function and item count; each item's return
// code, transport size and length before its data.
constexpr int kAnswerHeader = 12 + 2;
constexpr int kAnswerItemHeader = 4;
// Bytes between two runs that are read rather than paid for with a new
// item's header.
constexpr std::int32_t kJoinedGap = kAnswerItemHeader;

int FillAfter(const ByteRun& item)
{
    return item.count % 2;
}

} // namespace

std::vector<ByteRun> Joined(std::vector<ByteRun> runs)
{
    std::erase_if(runs, [](const ByteRun& run) { return run.count <= 0; });
    std::sort(runs.begin(), runs.end(), [](const ByteRun& a, const ByteRun& b) { return a.start < b.start; });
    std::vector<ByteRun> joined;
    for (const ByteRun& run : runs) {
        if (!joined.empty() && run.start <= joined.back().End()) {
            joined.back().count = std::max(joined.back().End(), run.End()) - joined.back().start;
        } else {
            joined.push_back(run);
        }
    }
    return joined;
}

std::vector<ByteRun> RunsOf(std::span<const s7::BitSpan> spans)
{
    std::vector<ByteRun> runs;
    runs.reserve(spans.size());
    for (const s7::BitSpan& span : spans) {
        const auto first = static_cast<std::int32_t>(span.first / 8);
        const auto end = static_cast<std::int32_t>((span.end + 7) / 8);
        runs.push_back({first, end - first});
    }
    return Joined(std::move(runs));
}

int RequestBytes(const ReadRequest& request)
{
    return kRequestHeader + kRequestItem * static_cast<int>(request.size());
}

int AnswerBytes(const ReadRequest& request)
{
    int bytes = kAnswerHeader;
    for (std::size_t i = 0; i < request.size(); ++i) {
        bytes += kAnswerItemHeader + request[i].count + (i + 1 < request.size() ? FillAfter(request[i]) : 0);
    }
    return bytes;
}

std::vector<ReadRequest> PlanRequests(std::span<const ByteRun> runs, int pduSize)
{
    std::vector<ReadRequest> requests;
    if (pduSize < kSmallestPdu) {
        return requests;
    }
    const int mostItems = std::min(kMostItemsPerRequest, (pduSize - kRequestHeader) / kRequestItem);
    // Runs a few bytes apart become one.
    std::vector<ByteRun> wanted;
    for (const ByteRun& run : Joined({runs.begin(), runs.end()})) {
        if (!wanted.empty() && run.start - wanted.back().End() <= kJoinedGap) {
            wanted.back().count = run.End() - wanted.back().start;
        } else {
            wanted.push_back(run);
        }
    }
    ReadRequest current;
    int answer = kAnswerHeader;
    for (const ByteRun& run : wanted) {
        ByteRun left = run;
        while (left.count > 0) {
            const int fill = current.empty() ? 0 : FillAfter(current.back());
            const int room = pduSize - answer - fill - kAnswerItemHeader;
            if (static_cast<int>(current.size()) == mostItems || room < 1) {
                requests.push_back(std::move(current));
                current.clear();
                answer = kAnswerHeader;
                continue;
            }
            const ByteRun item{left.start, std::min(left.count, room)};
            current.push_back(item);
            answer += fill + kAnswerItemHeader + item.count;
            left.start += item.count;
            left.count -= item.count;
        }
    }
    if (!current.empty()) {
        requests.push_back(std::move(current));
    }
    return requests;
}

} // namespace tavrino::live
