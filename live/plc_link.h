// One S7 connection to a PLC, through snap7's client, that reads the bytes
// of DB59 that the panel uses and says in words why it could not. It only
// ever reads: nothing here writes to a PLC.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "plc_endpoint.h"

namespace tavrino::live {

enum class LinkFailure {
    HostUnknown,   // the name does not resolve to an IPv4 address
    Refused,       // nothing listens there, or the PLC refused the S7 connection
    NoAnswer,      // no answer within the timeout
    Lost,          // the connection broke during a read
    BlockMissing,  // the PLC has no DB59
    BlockTooShort, // DB59 is shorter than the panel's bytes
    AccessDenied,  // PUT/GET not allowed, optimized block access, protection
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

    // Reads bytes 0 to bytes.size() - 1 of DB59, as many requests as the
    // PDU size needs. A failure that leaves the connection in doubt closes
    // it, so that Connected() tells whether to connect again.
    std::optional<LinkError> ReadPanelBlock(std::span<std::uint8_t> bytes);

private:
    LinkError Failure(int code, bool connecting);
    std::int32_t ReadableBytes(std::int32_t wanted);

    std::uintptr_t client_ = 0;
    PlcEndpoint endpoint_;
    bool connected_ = false;
    int pduSize_ = 0;
};

} // namespace tavrino::live
