// A PLC for the tests: snap7's server on 127.0.0.1, on a free port above
// 1024 (never 102, no root), holding a DB59 whose bytes the test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tavrino::testing {

// The bytes a test PLC starts with: byte i holds (i * 7 + 3) mod 256, so
// that every item has a value a test can compute again on its own.
std::uint8_t PatternByte(std::size_t index);

class TestPlc {
public:
    struct Shape {
        bool hasPanelBlock = true;
        std::int32_t blockBytes = 4344;
        bool pattern = true;    // else every byte 0
        std::uint16_t port = 0; // 0: a free port
        // The PDU size the PLC agrees to whatever the client proposes
        // (240 to 4096); 0: the client's proposal.
        std::int32_t pduSize = 0;
    };

    // Starts on the shape's port or a free one; throws std::runtime_error
    // when it cannot listen or refuses the shape's PDU size.
    explicit TestPlc(Shape shape);
    TestPlc() : TestPlc(Shape{}) {}
    ~TestPlc();
    TestPlc(const TestPlc&) = delete;
    TestPlc& operator=(const TestPlc&) = delete;

    std::uint16_t Port() const
    {
        return port_;
    }
    // Changes DB59's bytes while no client reads them.
    void Change(const std::function<void(std::span<std::uint8_t>)>& change);
    void SetBit(std::int32_t byte, int bit, bool value);

    // Stops listening and drops every client; Start listens again on the
    // same port. False when the port could not be taken again.
    void Stop();
    bool Start();
    bool Running() const
    {
        return running_;
    }

private:
    std::uintptr_t server_ = 0;
    std::uint16_t port_ = 0;
    bool running_ = false;
    bool hasPanelBlock_;
    std::vector<std::uint8_t> bytes_;
};

// A port on 127.0.0.1 that nothing listens on at the moment of asking.
std::uint16_t FreeLoopbackPort();

// A peer that accepts connections on 127.0.0.1 and never answers: what a
// PLC that hangs looks like to a client.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    std::uint16_t Port() const
    {
        return port_;
    }

private:
    std::intptr_t socket_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace tavrino::testing
