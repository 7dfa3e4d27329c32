// One S7 connection to a PLC, through snap7's client, that reads the bytes
// of DB59 that the panel uses and says in words why it could not. It only
// ever reads: nothing here writes to a PLC.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plc_endpoint.h"
#include "read_plan.h"

namespace tavrino::live {

enum class LinkFailure {
    HostUnknown,   // the name does not resolve to an IPv4 address
    Refused,       // nothing listens there, or the PLC refused the S7 connection
    NoAnswer,      // no answer within the timeout
    Lost,          // the connection broke during a read
    BlockMissing,  // the PLC has no DB59
    BlockTooShort, // DB59 is shorter than the panel's bytes
    AccessDenied,  // PUT/GET not allowed, optimized block access, protection
    BadAnswer,     // an answer that does not match its request, or a PDU size no read fits
    Stopped,       // the caller asked to stop between two requests
    Other,
};

struct LinkError {
    LinkFailure failure;
    std::string text; // a sentence without a final point: "connection refused by 10.0.0.5"
};

class PlcLink {
public:
    PlcLink();
    ~PlcLink();
    PlcLink(const PlcLink&) = delete;
    PlcLink& operator=(const PlcLink&) = delete;

    // Connects to `endpoint`, first closing any connection there is.
    std::optional<LinkError> Connect(const PlcEndpoint& endpoint);
    void Disconnect();
    bool Connected() const
    {
        return connected_;
    }
    // The PDU size the PLC agreed to, in bytes (0 while not connected).
    int PduSize() const
    {
        return pduSize_;
    }

    // The PDU size asked for; a PLC that agrees to more, or to less than
    // kSmallestPdu, is refused.
    static constexpr int kRequestedPdu = 480;

    // Reads `runs` of DB59 into `image` at their own offsets (`image` must
    // reach the end of the last run), in as few requests as the PDU allows;
    // bytes outside the runs are left as they are. `stopping`, when given,
    // is asked before each request. Every answer is checked against its
    // request; a failure that leaves the connection in doubt closes it, so
    // that Connected() tells whether to connect again.
    std::optional<LinkError> ReadRuns(std::span<const ByteRun> runs, std::span<std::uint8_t> image,
                                      const std::function<bool()>& stopping = {});
    // Reads bytes 0 to bytes.size() - 1 of DB59.
    std::optional<LinkError> ReadPanelBlock(std::span<std::uint8_t> bytes);

private:
    LinkError Failure(int code, bool connecting);
    LinkError RequestFailure(int code, std::size_t request);
    LinkError ItemFailure(int code, std::size_t request, std::size_t item);
    LinkError SetupFailure(int code);
    std::string RequestName(std::size_t request) const;
    std::optional<std::int32_t> ReadableBytes(std::int32_t wanted, std::optional<LinkError>& failure);

    std::uintptr_t client_ = 0;
    PlcEndpoint endpoint_;
    bool connected_ = false;
    int pduSize_ = 0;
    // The plan for the runs last read at this PDU size.
    std::vector<ByteRun> plannedRuns_;
    int plannedPdu_ = 0;
    std::vector<ReadRequest> plan_;
};

} // namespace tavrino::live
