#include "plc_link.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <snap7.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#endif

#include "s7/address.h"

namespace tavrino::live {
namespace {

// snap7's codes combine three parts: the client's (the S7 answer), the ISO
// transport's and the operating system's socket error.
constexpr int kClientPart = static_cast<int>(0xFFF00000u);
constexpr int kIsoPart = 0x000F0000;
constexpr int kSocketPart = 0x0000FFFF;

#ifdef _WIN32
constexpr int kRefused = WSAECONNREFUSED;
constexpr int kTimedOut = WSAETIMEDOUT;
constexpr int kUnreachable = WSAEHOSTUNREACH;
constexpr int kNetUnreachable = WSAENETUNREACH;
constexpr int kReset = WSAECONNRESET;
constexpr int kAborted = WSAECONNABORTED;
#else
constexpr int kRefused = ECONNREFUSED;
constexpr int kTimedOut = ETIMEDOUT;
constexpr int kUnreachable = EHOSTUNREACH;
constexpr int kNetUnreachable = ENETUNREACH;
constexpr int kReset = ECONNRESET;
constexpr int kAborted = ECONNABORTED;
#endif

std::string PanelBlockName()
{
    return "DB" + std::to_string(s7::kPanelBlock);
}

// snap7's own words for a code it has no sentence of ours for. Its text
// function may leave the buffer unterminated, so the last byte stays zero.
std::string Snap7Text(int code)
{
    std::array<char, 256> text{};
    Cli_ErrorText(code, text.data(), static_cast<int>(text.size()) - 1);
    return std::string(text.data(), strnlen(text.data(), text.size() - 1));
}

// The IPv4 address of `host` as text: snap7 takes nothing else.
std::optional<std::string> ResolveIpv4(const std::string& host)
{
#ifdef _WIN32
    // Winsock must be started before a name is resolved; snap7 starts it
    // too, and each start is counted, so this one is never undone.
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return std::nullopt;
    }
#endif
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool written = inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr;
    freeaddrinfo(found);
    if (!written) {
        return std::nullopt;
    }
    return std::string(text.data());
}

#ifdef _WIN32
// snap7's client on Windows pings the host (ICMP) and then connects
// blocking, for as long as the system tries. Firewalls drop pings, and
// wine may not be allowed to send one, so a PLC that takes connections
// looked unreachable. The connection is tried here instead, bounded by the
// timeout, as snap7 bounds its own connect on other systems; then snap7
// connects without a ping. The socket error, or 0 when it connected.
int TryConnect(const std::string& ip, std::uint16_t port, int timeoutMs)
{
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return WSAGetLastError();
    }
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    int error = 0;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = WSAGetLastError();
    }
    if (error == WSAEWOULDBLOCK) {
        fd_set connected;
        fd_set failed;
        FD_ZERO(&connected);
        FD_ZERO(&failed);
        FD_SET(s, &connected);
        FD_SET(s, &failed);
        timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        const int ready = select(0, nullptr, &connected, &failed, &wait);
        if (ready == 0) {
            error = WSAETIMEDOUT;
        } else if (ready < 0) {
            error = WSAGetLastError();
        } else {
            int length = sizeof error;
            error = 0;
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
        }
    }
    closesocket(s);
    return error;
}
#endif

} // namespace

PlcLink::PlcLink() : client_(Cli_Create()) {}

PlcLink::~PlcLink()
{
    Disconnect();
    Cli_Destroy(&client_);
}

void PlcLink::Disconnect()
{
    // snap7 still calls itself connected after a receive timeout, so the
    // disconnect is unconditional.
    Cli_Disconnect(client_);
    connected_ = false;
    pduSize_ = 0;
}

std::optional<LinkError> PlcLink::Connect(const PlcEndpoint& endpoint)
{
    Disconnect();
    endpoint_ = endpoint;
    const std::optional<std::string> ip = ResolveIpv4(endpoint.host);
    if (!ip) {
        return LinkError{LinkFailure::HostUnknown, "cannot find the host '" + endpoint.host + "'"};
    }
    // The remote port can be set only while disconnected.
    std::uint16_t port = endpoint.port;
    std::int32_t timeout = endpoint.timeoutMs;
    Cli_SetParam(client_, p_u16_RemotePort, &port);
#ifdef _WIN32
    if (const int error = TryConnect(*ip, port, timeout)) {
        return Failure(error, true);
    }
    std::int32_t noPing = 0;
    Cli_SetParam(client_, p_i32_PingTimeout, &noPing);
#else
    // Elsewhere snap7 pings no one: its ping timeout bounds the connect.
    Cli_SetParam(client_, p_i32_PingTimeout, &timeout);
#endif
    Cli_SetParam(client_, p_i32_SendTimeout, &timeout);
    Cli_SetParam(client_, p_i32_RecvTimeout, &timeout);
    const int code = Cli_ConnectTo(client_, ip->c_str(), endpoint.rack, endpoint.slot);
    if (code != 0) {
        LinkError error = Failure(code, true);
        Disconnect();
        return error;
    }
    int requested = 0;
    int negotiated = 0;
    Cli_GetPduLength(client_, &requested, &negotiated);
    connected_ = true;
    pduSize_ = negotiated;
    return std::nullopt;
}

std::optional<LinkError> PlcLink::ReadPanelBlock(std::span<std::uint8_t> bytes)
{
    if (!connected_) {
        return LinkError{LinkFailure::Lost, "not connected to " + endpoint_.Name()};
    }
    const int code = Cli_DBRead(client_, s7::kPanelBlock, 0, static_cast<int>(bytes.size()), bytes.data());
    if (code == 0) {
        return std::nullopt;
    }
    if ((code & kClientPart) == static_cast<int>(errCliAddressOutOfRange)) {
        const std::int32_t readable = ReadableBytes(static_cast<std::int32_t>(bytes.size()));
        if (connected_ && readable > 0) {
            return LinkError{LinkFailure::BlockTooShort,
                             PanelBlockName() + " has " + std::to_string(readable) +
                                 (readable == 1 ? " byte" : " bytes") + " but the panel uses " +
                                 std::to_string(bytes.size())};
        }
        if (connected_) {
            return LinkError{LinkFailure::AccessDenied,
                             PanelBlockName() +
                                 " cannot be read by address: clear \"Optimized block access\" in its "
                                 "attributes (S7-1200/1500)"};
        }
    }
    LinkError error = Failure(code, false);
    if ((code & (kIsoPart | kSocketPart)) != 0 ||
        (code & kClientPart) == static_cast<int>(errCliJobTimeout) ||
        (code & kClientPart) == static_cast<int>(errCliInvalidPlcAnswer)) {
        Disconnect();
    }
    return error;
}

// How many bytes of DB59, up to `wanted`, the PLC lets read: a binary
// search with one-byte reads, about a dozen requests.
std::int32_t PlcLink::ReadableBytes(std::int32_t wanted)
{
    std::int32_t low = 0;       // bytes known readable
    std::int32_t high = wanted; // bytes known not readable
    while (high - low > 1) {
        const std::int32_t middle = low + (high - low) / 2;
        std::uint8_t byte = 0;
        const int code = Cli_DBRead(client_, s7::kPanelBlock, middle - 1, 1, &byte);
        if (code == 0) {
            low = middle;
        } else if ((code & kClientPart) == static_cast<int>(errCliAddressOutOfRange)) {
            high = middle;
        } else {
            if ((code & (kIsoPart | kSocketPart)) != 0) {
                Disconnect();
            }
            return 0;
        }
    }
    if (low == 0) {
        std::uint8_t byte = 0;
        return Cli_DBRead(client_, s7::kPanelBlock, 0, 1, &byte) == 0 ? 1 : 0;
    }
    return low;
}

LinkError PlcLink::Failure(int code, bool connecting)
{
    const std::string where = endpoint_.Name();
    const int socket = code & kSocketPart;
    const int client = code & kClientPart;
    const std::string timeout = std::to_string(endpoint_.timeoutMs) + " ms";
    if (socket == kRefused) {
        return {LinkFailure::Refused,
                "connection refused by " + where + " (no S7 server listens on that port)"};
    }
    if (socket == kTimedOut || (connecting && (socket == kUnreachable || socket == kNetUnreachable)) ||
        client == static_cast<int>(errCliJobTimeout)) {
        return {LinkFailure::NoAnswer, "no answer from " + where + " within " + timeout};
    }
    if (socket == kUnreachable || socket == kNetUnreachable) {
        return {LinkFailure::NoAnswer, where + " cannot be reached from this computer"};
    }
    if (socket == kReset || socket == kAborted || socket != 0) {
        return {LinkFailure::Lost, where + (connecting ? " closed the connection while it was set up"
                                                       : " closed the connection")};
    }
    if ((code & kIsoPart) == static_cast<int>(errIsoConnect) ||
        (code & kIsoPart) == static_cast<int>(errIsoInvalidPDU)) {
        return {LinkFailure::Refused, where + " refused the S7 connection to rack " +
                                          std::to_string(endpoint_.rack) + ", slot " +
                                          std::to_string(endpoint_.slot) +
                                          " (an S7-300 has its CPU in slot 2, an S7-1200/1500 in slot 1)"};
    }
    if ((code & kIsoPart) != 0) {
        return {LinkFailure::Lost, "the connection to " + where + " broke (" + Snap7Text(code) + ")"};
    }
    switch (static_cast<longword>(client)) {
    case errCliItemNotAvailable:
        return {LinkFailure::BlockMissing, PanelBlockName() + " does not exist in the PLC at " + where};
    case errCliFunNotAvailable:
    case errCliFunctionRefused:
    case errCliNeedPassword:
        return {LinkFailure::AccessDenied,
                "the PLC at " + where + " denies access to " + PanelBlockName() +
                    ": on an S7-1200/1500, allow \"PUT/GET communication from remote partner\" in the CPU's "
                    "protection settings and clear \"Optimized block access\" in " +
                    PanelBlockName() + "'s attributes"};
    case errNegotiatingPDU:
        return {LinkFailure::Refused, where + " did not agree on a PDU size"};
    default:
        return {LinkFailure::Other, "the PLC at " + where + " answered: " + Snap7Text(code)};
    }
}

} // namespace tavrino::live
