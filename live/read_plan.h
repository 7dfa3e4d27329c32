// Which bytes of DB59 a read takes, and how they go into S7 read requests:
// several items in one request, each request and its answer within the PDU
// the PLC agreed to. One request is answered at one point of the PLC's
// cycle, so what one request reads is consistent; what several read is not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "s7/address.h"

namespace tavrino::live {

// Bytes start to start + count - 1 of DB59.
struct ByteRun {
    std::int32_t start = 0;
    std::int32_t count = 0;

    constexpr std::int32_t End() const
    {
        return start + count;
    }
    bool operator==(const ByteRun&) const = default;
};

// What S7 allows in one read request: at most 20 items (the most a CPU
// takes), and a PDU of at least 240 bytes, the smallest a CPU agrees to.
inline constexpr int kMostItemsPerRequest = 20;
inline constexpr int kSmallestPdu = 240;

// `runs` sorted, with runs that overlap or touch joined.
std::vector<ByteRun> Joined(std::vector<ByteRun> runs);

// The bytes that hold `spans`, joined.
std::vector<ByteRun> RunsOf(std::span<const s7::BitSpan> spans);

// One read request: its items in DB59's order.
using ReadRequest = std::vector<ByteRun>;

// Reads `runs` (joined) in as few requests as a PDU of `pduSize` bytes
// allows: a run is split where a request is full, and runs a few bytes
// apart are read as one item, which costs less than the next item's header.
// Nothing for a PDU below kSmallestPdu.
std::vector<ReadRequest> PlanRequests(std::span<const ByteRun> runs, int pduSize);

// The bytes of a read request and of its answer, as S7 lays them out.
int RequestBytes(const ReadRequest& request);
int AnswerBytes(const ReadRequest& request);

} // namespace tavrino::live
