// What the live tests share besides the test PLC: the endpoint of a PLC on
// loopback, and waiting for what another thread does with a deadline
// instead of a fixed sleep.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "live/plc_endpoint.h"

namespace tavrino::testing {

inline live::PlcEndpoint Loopback(std::uint16_t port, int timeoutMs = 1000)
{
    live::PlcEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = port;
    endpoint.timeoutMs = timeoutMs;
    return endpoint;
}

// Polls `holds` until it is true, for at most 10 s; false when it never was.
inline bool Eventually(const std::function<bool()>& holds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace tavrino::testing
