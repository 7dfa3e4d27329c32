// Where a PLC is and how to reach it: host, port, rack, slot and timeout,
// as the command line and the connect dialog take them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrino::live {

inline constexpr std::uint16_t kIsoTcpPort = 102;

struct PlcEndpoint {
    std::string host; // an IPv4 address or a host name
    std::uint16_t port = kIsoTcpPort;
    int rack = 0;
    int slot = 2; // an S7-300's CPU; an S7-1200/1500 is in slot 1
    int timeoutMs = 2000;

    // HOST, or HOST:PORT when the port is not 102.
    std::string Name() const;
};

inline constexpr int kHighestRack = 7;
inline constexpr int kHighestSlot = 31;
inline constexpr int kShortestTimeoutMs = 10;
inline constexpr int kLongestTimeoutMs = 600'000;

// Reads HOST or HOST:PORT into `endpoint`. Returns what is wrong with
// `text`, or nothing when it was read.
std::optional<std::string> ReadHostAndPort(std::string_view text, PlcEndpoint& endpoint);

} // namespace tavrino::live
