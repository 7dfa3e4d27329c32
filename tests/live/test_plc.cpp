/*
 * Implements the local PLC and the silent peer that the live tests talk to. TestPlc owns a snap7
 * server and the byte vector that the server hands to clients, so the constructor fills and
 * registers the bytes before it starts listening, and later edits go through Change under the area
 * lock. Ports come from the system by binding to port 0 and asking which one was given. SilentPeer
 * uses the same socket helper but keeps its socket listening.
 */
#include "test_plc.h"

#include <stdexcept>
#include <string>

#include <snap7.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "s7/address.h"

namespace tavrino::testing {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

#ifdef _WIN32
using Socket = SOCKET;
void CloseSocket(Socket s)
{
    closesocket(s);
}
bool StartSockets()
{
    // Winsock refuses every socket call until WSAStartup has succeeded. Repeated calls are allowed
    // and counted.
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
#else
using Socket = int;
void CloseSocket(Socket s)
{
    close(s);
}
bool StartSockets()
{
    return true;
}
#endif

// A socket bound to 127.0.0.1 on a port the system picks, listening when
// `listening`; its port in `port`.
Socket BoundLoopbackSocket(bool listening, std::uint16_t& port)
{
    if (!StartSockets()) {
        throw std::runtime_error("cannot start sockets");
    }
    const Socket s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    inet_pton(AF_INET, kLoopback, &address.sin_addr);
    socklen_t length = sizeof address;
    // The order matters: getsockname can tell the chosen port only after bind, and it overwrites
    // address with it.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && listen(s, 8) != 0) ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseSocket(s);
        throw std::runtime_error("cannot bind a socket on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return s;
}

} // namespace

std::uint8_t PatternByte(std::size_t index)
{
    // Index 36 gives 255 and index 37 gives 262 mod 256 = 6. As 7 is odd, 256 neighbouring bytes
    // all differ before the pattern repeats.
    return static_cast<std::uint8_t>((index * 7 + 3) % 256);
}

std::uint16_t FreeLoopbackPort()
{
    std::uint16_t port = 0;
    // The socket is closed at once, so the port is free but not reserved.
    CloseSocket(BoundLoopbackSocket(false, port));
    return port;
}

TestPlc::TestPlc(Shape shape)
    : server_(Srv_Create()), hasPanelBlock_(shape.hasPanelBlock),
      bytes_(static_cast<std::size_t>(shape.blockBytes))
{
    if (shape.pattern) {
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            bytes_[i] = PatternByte(i);
        }
    }
    if (hasPanelBlock_) {
        // The server works on this memory directly, so bytes_ must not be resized or reallocated
        // while it is registered.
        Srv_RegisterArea(server_, srvAreaDB, static_cast<word>(s7::kPanelBlock), bytes_.data(),
                         static_cast<int>(bytes_.size()));
    }
    // snap7 takes the PDU size only while its server is stopped.
    std::int32_t pdu = shape.pduSize;
    if (pdu != 0 && Srv_SetParam(server_, p_i32_PDURequest, &pdu) != 0) {
        // The destructor does not run when a constructor throws, so the server has to be destroyed
        // here.
        Srv_Destroy(&server_);
        throw std::runtime_error("the test PLC cannot agree to a PDU of " + std::to_string(pdu) + " bytes");
    }
    // A port asked for by number gets one attempt, since another port would not do.
    if (shape.port != 0) {
        port_ = shape.port;
        Start();
    }
    // A free port can be taken by someone else before the server binds it:
    // try a few.
    for (int attempt = 0; shape.port == 0 && attempt < 20 && !running_; ++attempt) {
        port_ = FreeLoopbackPort();
        Start();
    }
    if (!running_) {
        Srv_Destroy(&server_);
        throw std::runtime_error(shape.port != 0
                                     ? "the test PLC cannot listen on 127.0.0.1:" + std::to_string(shape.port)
                                     : "the test PLC found no free port on 127.0.0.1");
    }
}

TestPlc::~TestPlc()
{
    // The server is gone before bytes_ is freed, because members are destroyed after this body.
    Stop();
    Srv_Destroy(&server_);
}

bool TestPlc::Start()
{
    if (running_) {
        return true;
    }
    std::uint16_t port = port_;
    // The port is set before every start; Stop leaves port_ alone, so a restart comes back where
    // clients expect it.
    Srv_SetParam(server_, p_u16_LocalPort, &port);
    running_ = Srv_StartTo(server_, kLoopback) == 0;
    return running_;
}

void TestPlc::Stop()
{
    if (running_) {
        Srv_Stop(server_);
        running_ = false;
    }
}

void TestPlc::Change(const std::function<void(std::span<std::uint8_t>)>& change)
{
    if (hasPanelBlock_) {
        Srv_LockArea(server_, srvAreaDB, static_cast<word>(s7::kPanelBlock));
    }
    change(bytes_);
    if (hasPanelBlock_) {
        Srv_UnlockArea(server_, srvAreaDB, static_cast<word>(s7::kPanelBlock));
    }
}

void TestPlc::SetBit(std::int32_t byte, int bit, bool value)
{
    Change([&](std::span<std::uint8_t> bytes) {
        // Neither index is checked: byte must lie inside the block and bit must be 0 to 7. Bit 5,
        // for example, gives the mask 0x20.
        auto& target = bytes[static_cast<std::size_t>(byte)];
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        target = static_cast<std::uint8_t>(value ? target | mask : target & ~mask);
    });
}

SilentPeer::SilentPeer()
{
    // Nothing calls accept: the system completes the handshake from the listen queue, so a client
    // connects and then waits in vain.
    socket_ = static_cast<std::intptr_t>(BoundLoopbackSocket(true, port_));
}

SilentPeer::~SilentPeer()
{
    CloseSocket(static_cast<Socket>(socket_));
}

} // namespace tavrino::testing
