#include "plc_link.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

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

// getaddrinfo's answer, shared between the thread that asks and the one
// that waits, so that whichever ends last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<std::string> address;
};

std::optional<std::string> LookUpIpv4(const std::string& host)
{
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

enum class Resolved { Found, Unknown, NoAnswer };

// The IPv4 address of `host` as text: snap7 takes nothing else. A name is
// looked up on a thread of its own, and given up after `timeoutMs`: a name
// server that does not answer must not hold a read, a watch's Ctrl+C or the
// window's closing longer than a PLC that does not answer.
Resolved ResolveIpv4(const std::string& host, int timeoutMs, std::string& ip)
{
#ifdef _WIN32
    // Winsock must be started before a name is resolved; snap7 starts it
    // too, and each start is counted, so this one is never undone.
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return Resolved::Unknown;
    }
#endif
    in_addr numeric{};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        ip = host;
        return Resolved::Found;
    }
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        std::optional<std::string> address = LookUpIpv4(host);
        const std::lock_guard lock(lookup->mutex);
        lookup->address = std::move(address);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return lookup->finished; })) {
        return Resolved::NoAnswer;
    }
    if (!lookup->address) {
        return Resolved::Unknown;
    }
    ip = *lookup->address;
    return Resolved::Found;
}

std::string Hex(int value)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value) & 0xFFFFu);
    return text.data();
}

std::string Count(int number, std::string_view one, std::string_view many)
{
    return std::to_string(number) + " " + std::string(number == 1 ? one : many);
}

// The names of an item's return codes in a read's answer.
std::string ReturnCodeText(int code)
{
    switch (code) {
    case 0x01:
        return Hex(code) + " (hardware fault)";
    case 0x03:
        return Hex(code) + " (access not allowed)";
    case 0x05:
        return Hex(code) + " (address out of range)";
    case 0x06:
        return Hex(code) + " (data type not supported)";
    case 0x07:
        return Hex(code) + " (data type inconsistent)";
    case 0x0A:
        return Hex(code) + " (object does not exist)";
    default:
        return Hex(code);
    }
}

// What is wrong with an answer, as the rest of a sentence whose subject is
// the answer ("the answer of the PLC at ... to request 3 of 10 ").
std::string FaultText(const TS7AnswerFault& fault, int items)
{
    const std::string item = items > 1 && fault.Item >= 0 ? " (item " + std::to_string(fault.Item + 1) +
                                                                " of " + std::to_string(items) + ")"
                                                          : "";
    switch (fault.Kind) {
    case afProtocolId:
        return "is no S7 message (protocol id " + Hex(fault.Found) + " where 0x32 is due)";
    case afMessageType:
        return "has message type " + Hex(fault.Found) + " where 0x03 (ack-data) is due";
    case afReference:
        return "belongs to another request (PDU reference " + std::to_string(fault.Found) + " where " +
               std::to_string(fault.Expected) + " was sent)";
    case afHeaderError:
        return "reports error class " + Hex(fault.Found >> 8) + ", code " + Hex(fault.Found & 0xFF);
    case afFunction:
        return "answers function " + Hex(fault.Found) + " where " + Hex(fault.Expected) + " was asked";
    case afItemCount:
        return "holds " + Count(fault.Found, "item", "items") + " where " + std::to_string(fault.Expected) +
               (fault.Expected == 1 ? " was" : " were") + " asked";
    case afLength:
        if (fault.Found < fault.Expected) {
            return "is cut short: it holds " + Count(fault.Found, "byte", "bytes") +
                   " where its header announces " + std::to_string(fault.Expected);
        }
        return "holds " + Count(fault.Found, "byte", "bytes") + " where its header and items account for " +
               std::to_string(fault.Expected);
    case afOverPdu:
        return "is " + Count(fault.Found, "byte", "bytes") + " long, more than the agreed PDU of " +
               std::to_string(fault.Expected);
    case afParamLength:
        return "has parameters of " + Count(fault.Found, "byte", "bytes") + " where " +
               std::to_string(fault.Expected) + " are due";
    case afReturnCode:
        return "has return code " + ReturnCodeText(fault.Found) + item + " where 0xFF (success) is due";
    case afTransportSize:
        return "has transport size " + Hex(fault.Found) + item + ", which does not fit a read of bytes";
    case afDataLength: {
        const std::string_view unit = fault.InBits != 0 ? "bits" : "bytes";
        return "has a data length of " + std::to_string(fault.Found) + " " + std::string(unit) + " where " +
               std::to_string(fault.Expected) + (fault.Expected == 1 ? " was" : " were") + " asked" + item;
    }
    case afItemCutShort:
        return "is cut short: " + Count(fault.Found, "byte is", "bytes are") + " left" + item + " where " +
               std::to_string(fault.Expected) + " are due";
    default:
        return "does not match its request";
    }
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
    std::string ip;
    switch (ResolveIpv4(endpoint.host, endpoint.timeoutMs, ip)) {
    case Resolved::Found:
        break;
    case Resolved::Unknown:
        return LinkError{LinkFailure::HostUnknown, "cannot find the host '" + endpoint.host + "'"};
    case Resolved::NoAnswer:
        return LinkError{LinkFailure::HostUnknown, "no name server answered for the host '" + endpoint.host +
                                                       "' within " + std::to_string(endpoint.timeoutMs) +
                                                       " ms"};
    }
    // The remote port can be set only while disconnected.
    std::uint16_t port = endpoint.port;
    std::int32_t timeout = endpoint.timeoutMs;
    std::int32_t pdu = kRequestedPdu;
    Cli_SetParam(client_, p_u16_RemotePort, &port);
    Cli_SetParam(client_, p_i32_PDURequest, &pdu);
#ifdef _WIN32
    if (const int error = TryConnect(ip, port, timeout)) {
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
    const int code = Cli_ConnectTo(client_, ip.c_str(), endpoint.rack, endpoint.slot);
    if (code != 0) {
        LinkError error = (code & kClientPart) == static_cast<int>(errNegotiatingPDU) ? SetupFailure(code)
                                                                                      : Failure(code, true);
        Disconnect();
        return error;
    }
    int requested = 0;
    int negotiated = 0;
    Cli_GetPduLength(client_, &requested, &negotiated);
    // Below the smallest PDU a CPU agrees to no request of ours fits (and
    // snap7 would ask for nothing, forever); above what was asked the PLC
    // answers with more than it agreed to take.
    if (negotiated < kSmallestPdu || negotiated > kRequestedPdu) {
        Disconnect();
        return LinkError{LinkFailure::BadAnswer, "the PLC at " + endpoint_.Name() + " agreed to a PDU of " +
                                                     Count(negotiated, "byte", "bytes") + ", where " +
                                                     std::to_string(kSmallestPdu) + " to " +
                                                     std::to_string(kRequestedPdu) + " are needed"};
    }
    connected_ = true;
    pduSize_ = negotiated;
    return std::nullopt;
}

std::optional<LinkError> PlcLink::ReadPanelBlock(std::span<std::uint8_t> bytes)
{
    const ByteRun all{0, static_cast<std::int32_t>(bytes.size())};
    return ReadRuns({&all, 1}, bytes);
}

std::optional<LinkError> PlcLink::ReadRuns(std::span<const ByteRun> runs, std::span<std::uint8_t> image,
                                           const std::function<bool()>& stopping)
{
    if (!connected_) {
        return LinkError{LinkFailure::Lost, "not connected to " + endpoint_.Name()};
    }
    if (plannedPdu_ != pduSize_ ||
        !std::equal(runs.begin(), runs.end(), plannedRuns_.begin(), plannedRuns_.end())) {
        plannedRuns_.assign(runs.begin(), runs.end());
        plannedPdu_ = pduSize_;
        plan_ = PlanRequests(runs, pduSize_);
    }
    std::array<TS7DataItem, kMostItemsPerRequest> items{};
    for (std::size_t r = 0; r < plan_.size(); ++r) {
        if (stopping && stopping()) {
            return LinkError{LinkFailure::Stopped, "stopped"};
        }
        const ReadRequest& request = plan_[r];
        for (std::size_t i = 0; i < request.size(); ++i) {
            const ByteRun& run = request[i];
            if (run.End() > static_cast<std::int32_t>(image.size())) {
                return LinkError{LinkFailure::Other, "bytes " + std::to_string(run.start) + " to " +
                                                         std::to_string(run.End() - 1) +
                                                         " lie outside the image"};
            }
            items[i] = TS7DataItem{
                S7AreaDB, S7WLByte, 0, s7::kPanelBlock, run.start, run.count, image.data() + run.start};
        }
        const int code = Cli_ReadMultiVars(client_, items.data(), static_cast<int>(request.size()));
        if (code != 0) {
            return RequestFailure(code, r);
        }
        for (std::size_t i = 0; i < request.size(); ++i) {
            if (items[i].Result != 0) {
                return ItemFailure(items[i].Result, r, i);
            }
        }
    }
    return std::nullopt;
}

std::string PlcLink::RequestName(std::size_t request) const
{
    return "request " + std::to_string(request + 1) + " of " + std::to_string(plan_.size());
}

// A request that failed as a whole: the answer did not match, the PLC
// refused the job, or the connection failed.
LinkError PlcLink::RequestFailure(int code, std::size_t request)
{
    TS7AnswerFault fault{};
    Cli_GetAnswerFault(client_, &fault);
    const std::string answer =
        "the answer of the PLC at " + endpoint_.Name() + " to " + RequestName(request) + " ";
    const int items = static_cast<int>(plan_[request].size());
    const int pdu = pduSize_; // before a disconnect forgets it
    const int client = code & kClientPart;
    if (fault.Kind == afHeaderError && client != static_cast<int>(errCliInvalidPlcAnswer) &&
        (code & (kIsoPart | kSocketPart)) == 0) {
        // The PLC understood the job and refused it: the connection is sound.
        if (client == static_cast<int>(errCliFunNotAvailable) ||
            client == static_cast<int>(errCliNeedPassword) ||
            client == static_cast<int>(errCliInvalidPassword)) {
            return Failure(code, false);
        }
        return {LinkFailure::Other, "the PLC at " + endpoint_.Name() + " refused " + RequestName(request) +
                                        " with error class " + Hex(fault.Found >> 8) + ", code " +
                                        Hex(fault.Found & 0xFF)};
    }
    // After an answer that does not match, what else is on its way is not
    // known: the connection starts anew.
    Disconnect();
    if (client == static_cast<int>(errCliInvalidPlcAnswer)) {
        return {LinkFailure::BadAnswer, answer + FaultText(fault, items)};
    }
    const int iso = code & kIsoPart;
    if ((code & kSocketPart) == 0 && iso == static_cast<int>(errIsoPduOverflow)) {
        return {LinkFailure::BadAnswer, answer + "is longer than the agreed PDU of " + std::to_string(pdu)};
    }
    if ((code & kSocketPart) == 0 &&
        (iso == static_cast<int>(errIsoInvalidPDU) || iso == static_cast<int>(errIsoShortPacket) ||
         iso == static_cast<int>(errIsoTooManyFragments))) {
        return {LinkFailure::BadAnswer,
                answer + (iso == static_cast<int>(errIsoTooManyFragments)
                              ? std::string("comes in more ISO-on-TCP fragments than snap7 takes")
                              : std::string("is no valid ISO-on-TCP packet"))};
    }
    return Failure(code, false);
}

// One item of a request that the PLC refused, on a sound connection.
LinkError PlcLink::ItemFailure(int code, std::size_t request, std::size_t item)
{
    if (code == static_cast<int>(errCliAddressOutOfRange)) {
        const std::int32_t wanted = plannedRuns_.empty() ? 0 : Joined(plannedRuns_).back().End();
        std::optional<LinkError> failure;
        const std::optional<std::int32_t> readable = ReadableBytes(wanted, failure);
        if (!readable) {
            return *failure;
        }
        if (*readable >= wanted) {
            const ByteRun& run = plan_[request][item];
            return LinkError{LinkFailure::BadAnswer,
                             "the PLC at " + endpoint_.Name() + " answered " + RequestName(request) +
                                 " with \"address out of range\" for bytes " + std::to_string(run.start) +
                                 " to " + std::to_string(run.End() - 1) + ", though " + PanelBlockName() +
                                 " reaches byte " + std::to_string(wanted - 1)};
        }
        if (*readable > 0) {
            return LinkError{LinkFailure::BlockTooShort, PanelBlockName() + " has " +
                                                             Count(*readable, "byte", "bytes") +
                                                             " but the panel uses " + std::to_string(wanted)};
        }
        return LinkError{LinkFailure::AccessDenied,
                         PanelBlockName() +
                             " cannot be read by address: clear \"Optimized block access\" in its "
                             "attributes (S7-1200/1500)"};
    }
    if (code == static_cast<int>(errCliItemNotAvailable) || code == static_cast<int>(errCliFunctionRefused)) {
        return Failure(code, false);
    }
    return {LinkFailure::Other, "the PLC at " + endpoint_.Name() + " refused item " +
                                    std::to_string(item + 1) + " of " + RequestName(request) + ": " +
                                    Snap7Text(code)};
}

// The S7 setup (the PDU negotiation) failed.
LinkError PlcLink::SetupFailure(int code)
{
    TS7AnswerFault fault{};
    Cli_GetAnswerFault(client_, &fault);
    const std::string where = endpoint_.Name();
    if (fault.Kind == afHeaderError) {
        return {LinkFailure::Refused, "the PLC at " + where + " refused the S7 setup with error class " +
                                          Hex(fault.Found >> 8) + ", code " + Hex(fault.Found & 0xFF)};
    }
    if (fault.Kind != afNone) {
        return {LinkFailure::BadAnswer,
                "the answer of the PLC at " + where + " to the S7 setup " + FaultText(fault, 1)};
    }
    return Failure(code, true);
}

// How many bytes of DB59, up to `wanted`, the PLC lets read: a binary
// search with one-byte reads, about a dozen requests. Nothing when a read
// failed for another reason than the block's end; that reason is in
// `failure`.
std::optional<std::int32_t> PlcLink::ReadableBytes(std::int32_t wanted, std::optional<LinkError>& failure)
{
    const auto readable = [&](std::int32_t bytes) -> std::optional<bool> {
        std::uint8_t byte = 0;
        const int code = Cli_DBRead(client_, s7::kPanelBlock, bytes - 1, 1, &byte);
        if (code == 0) {
            return true;
        }
        if ((code & kClientPart) == static_cast<int>(errCliAddressOutOfRange)) {
            return false;
        }
        TS7AnswerFault fault{};
        Cli_GetAnswerFault(client_, &fault);
        Disconnect();
        failure = (code & kClientPart) == static_cast<int>(errCliInvalidPlcAnswer)
                      ? LinkError{LinkFailure::BadAnswer,
                                  "the answer of the PLC at " + endpoint_.Name() + " to the read of byte " +
                                      std::to_string(bytes - 1) + " " + FaultText(fault, 1)}
                      : Failure(code, false);
        return std::nullopt;
    };
    // A block that reaches its last byte is whole: the refusal was of
    // something else.
    const std::optional<bool> whole = wanted > 0 ? readable(wanted) : false;
    if (!whole) {
        return std::nullopt;
    }
    if (*whole) {
        return wanted;
    }
    std::int32_t low = 0;       // bytes known readable
    std::int32_t high = wanted; // bytes known not readable
    while (high - low > 1) {
        const std::int32_t middle = low + (high - low) / 2;
        const std::optional<bool> read = readable(middle);
        if (!read) {
            return std::nullopt;
        }
        (*read ? low : high) = middle;
    }
    if (low == 0) {
        const std::optional<bool> read = readable(1);
        if (!read) {
            return std::nullopt;
        }
        return *read ? 1 : 0;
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
    if (connecting && (code & kIsoPart) == static_cast<int>(errIsoInvalidPDU)) {
        return {LinkFailure::BadAnswer, where + " answered the connection request with a packet that is no "
                                                "ISO-on-TCP connection confirm (is it an S7 PLC?)"};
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
