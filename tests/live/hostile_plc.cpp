/*
 * Plays an S7 PLC on a loopback port that can answer wrongly on purpose, to test how a client
 * copes. One thread accepts clients and serves them one after another; for each it takes TPKT
 * packets, joins the COTP fragments to an S7 message and answers connection requests, the setup
 * and reads. A read is first answered correctly in a Reply, which the Shape's mangle function may
 * then alter before it is turned into bytes, split into packets and sent in chosen pieces. The
 * waits in the loops are short slices, so that the stop flag set by the destructor is soon
 * noticed.
 */
#include "hostile_plc.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <stdexcept>
#include <string_view>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "test_plc.h"

namespace tavrino::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
constexpr int kSendFlags = 0;
void CloseSocket(Socket s)
{
    closesocket(s);
}
bool WouldBlock()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}
void MakeNonBlocking(Socket s)
{
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
// A client that is gone must not end the test process with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
void CloseSocket(Socket s)
{
    close(s);
}
// Tells a call to be repeated from a broken connection; Receive and Send go back to waiting when
// this is true. An interrupted call counts as one to repeat here. It must be asked directly after
// the failed call, before another call replaces the error code.
bool WouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}
void MakeNonBlocking(Socket s)
{
    // Reads the flags first, so that those already set on the socket are kept.
    fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK);
}
#endif

// How long the serving thread waits at a time before it looks whether it
// is to stop, and how long it waits at most for a client that says nothing
// or reads nothing.
constexpr auto kSlice = 20ms;
// Receive and Send each start this limit anew for every call; it does not bound the whole
// connection.
constexpr auto kLongestWait = 10s;
// The pause between the writes of one answer sent in pieces: long enough
// for each piece to arrive on its own.
constexpr auto kWritePause = 2ms;
// A client that keeps asking, as one that loops on a PDU too small for a
// single byte would, is cut off after this many reads on one connection.
constexpr int kMostReadsPerConnection = 500;

constexpr std::uint8_t kTpktVersion = 0x03;
constexpr std::uint8_t kConnectRequest = 0xE0;
constexpr std::uint8_t kConnectConfirm = 0xD0;
// The same value as kEndOfTransmission, but in another place: this is the packet type in the
// second COTP byte, the other a flag in the third byte of a DT header.
constexpr std::uint8_t kDisconnectRequest = 0x80;
constexpr std::uint8_t kData = 0xF0;
constexpr std::uint8_t kEndOfTransmission = 0x80;
constexpr std::uint8_t kS7 = 0x32;
constexpr std::uint8_t kJob = 0x01;
constexpr std::uint8_t kAckData = 0x03;
constexpr std::uint8_t kSetupCommunication = 0xF0;
constexpr std::uint8_t kReadVar = 0x04;
constexpr std::uint8_t kDbArea = 0x84;
constexpr std::uint8_t kPanelBlock = 59;
constexpr std::size_t kJobHeaderBytes = 10;
constexpr std::size_t kRequestItemBytes = 12;
constexpr std::size_t kMostItems = 20;

// Waits at most one slice for `s` to be readable, or writable.
bool Ready(Socket s, bool writing)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // 20 ms become 20000 in the microseconds field, which must stay below one second. The wait is
    // built anew for each call because select may change it.
    timeval wait{0, static_cast<int>(std::chrono::microseconds(kSlice).count())};
    // A timeout and an error both give false, and the callers then loop round to look at the stop
    // flag again. The first argument must be the highest descriptor plus one; Windows ignores it.
    return select(static_cast<int>(s) + 1, writing ? nullptr : &set, writing ? &set : nullptr, nullptr,
                  &wait) > 0;
}

std::uint16_t Be16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Needs two bytes from `at` on; callers check the size first. The bytes 0x01 0xF0 give 496.
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

void PutBe16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Bytes to send, and which of them are item data.
struct Marked {
    std::vector<std::uint8_t> bytes;
    // Runs parallel to `bytes`, with one entry for each byte. Code that inserts into or resizes
    // one of them directly must do the same to the other.
    std::vector<bool> isData;

    void Put(std::uint8_t byte, bool data = false)
    {
        bytes.push_back(byte);
        isData.push_back(data);
    }
    void Put16(std::uint16_t value)
    {
        Put(static_cast<std::uint8_t>(value >> 8));
        Put(static_cast<std::uint8_t>(value & 0xFF));
    }
};

// Turns a Reply into an S7 message. The data part is built first, because the header in front of
// it states its length. The optional fields of the Reply replace the computed lengths and counts,
// which makes answers possible whose header contradicts their content.
Marked S7Message(const Reply& reply)
{
    Marked data;
    // Without parameters the items are left out as well, so a pure error answer is the 12-byte
    // header with any trailing bytes after it.
    if (reply.parameters) {
        for (std::size_t i = 0; i < reply.items.size(); ++i) {
            const AnswerItem& item = reply.items[i];
            data.Put(item.returnCode);
            data.Put(item.transportSize);
            data.Put16(item.length);
            for (const std::uint8_t byte : item.data) {
                data.Put(byte, true);
            }
            // An item of odd length is filled up to an even one unless it is the last. The fill
            // byte is outside the item's own length and not marked as data. OnRead counts it by
            // the same rule when it checks the PDU size.
            if (item.data.size() % 2 != 0 && i + 1 < reply.items.size()) {
                data.Put(0x00);
            }
        }
    }
    for (const std::uint8_t byte : reply.trailing) {
        data.Put(byte);
    }
    Marked message;
    message.Put(reply.protocolId);
    message.Put(reply.messageType);
    message.Put16(0);
    message.Put16(reply.pduReference);
    // The two parameter bytes are the function and the item count.
    message.Put16(reply.parameters ? 2 : 0);
    message.Put16(reply.dataLength.value_or(static_cast<std::uint16_t>(data.bytes.size())));
    message.Put(reply.errorClass);
    message.Put(reply.errorCode);
    if (reply.parameters) {
        message.Put(reply.function);
        message.Put(reply.itemCount.value_or(static_cast<std::uint8_t>(reply.items.size())));
    }
    message.bytes.insert(message.bytes.end(), data.bytes.begin(), data.bytes.end());
    message.isData.insert(message.isData.end(), data.isData.begin(), data.isData.end());
    // Cuts after the header is written, so the lengths in it still announce the whole message. A
    // cut at or past the end changes nothing.
    if (reply.cutAt && *reply.cutAt < message.bytes.size()) {
        message.bytes.resize(*reply.cutAt);
        message.isData.resize(*reply.cutAt);
    }
    return message;
}

// The message in COTP DT fragments that start at `at`, each in a TPKT
// packet; the offsets in the result where a packet starts in `packets`.
Marked Framed(const Marked& message, std::vector<std::size_t> at, std::vector<std::size_t>& packets)
{
    // An offset of 0, one past the end or a duplicate would make an empty fragment, so these are
    // dropped. With the message end added there is at least one packet: for 30 bytes and the
    // offsets 10, 10 and 40 the fragments end at 10 and 30.
    std::erase_if(at, [&](std::size_t offset) { return offset == 0 || offset >= message.bytes.size(); });
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    at.push_back(message.bytes.size());
    Marked wire;
    std::size_t start = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        packets.push_back(wire.bytes.size());
        const std::size_t end = at[i];
        wire.Put(kTpktVersion);
        wire.Put(0);
        // The TPKT length counts its own 4 bytes and the 3 of the DT header too: a fragment of 10
        // bytes gives 17.
        wire.Put16(static_cast<std::uint16_t>(end - start + 7));
        wire.Put(2); // the length of the DT header after this byte
        wire.Put(kData);
        // Only the last fragment carries the flag; a receiver goes on collecting until it sees it.
        wire.Put(i + 1 == at.size() ? kEndOfTransmission : 0);
        wire.bytes.insert(wire.bytes.end(), message.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                          message.bytes.begin() + static_cast<std::ptrdiff_t>(end));
        wire.isData.insert(wire.isData.end(), message.isData.begin() + static_cast<std::ptrdiff_t>(start),
                           message.isData.begin() + static_cast<std::ptrdiff_t>(end));
        start = end;
    }
    return wire;
}

// Frames a message as a single packet, for the answers that are never split. No byte is marked as
// item data.
std::vector<std::uint8_t> DataPacket(std::span<const std::uint8_t> message)
{
    std::vector<std::size_t> packets;
    return Framed({{message.begin(), message.end()}, std::vector<bool>(message.size())}, {}, packets).bytes;
}

// The bytes of one element of a requested type. The 0 for an unknown type is what OnRead uses to
// refuse the item.
int ElementBytes(std::uint8_t transportSize)
{
    switch (transportSize) {
    case 0x01: // bit
    case 0x02: // byte
    case 0x03: // char
        return 1;
    case 0x04: // word
    case 0x05: // int
        return 2;
    case 0x06: // double word
    case 0x07: // double int
    case 0x08: // real
        return 4;
    default:
        return 0;
    }
}

} // namespace

// Decides whether a read is to be mangled. `request` counts from 1 over all connections of the
// PLC, so with EveryNth and 3 the reads 3, 6 and 9 match, even if the client reconnects in
// between.
bool Requests::Match(int request, bool reachesEnd) const
{
    switch (kind_) {
    case Kind::None:
        return false;
    case Kind::Every:
        return true;
    case Kind::Nth:
        return request == n_;
    case Kind::EveryNth:
        // The test for a positive number comes first because a remainder by zero is undefined.
        return n_ > 0 && request % n_ == 0;
    case Kind::Last:
        return reachesEnd;
    }
    return false;
}

// One client's connection, served in the PLC's thread. It owns the socket and closes it when
// destroyed, which is why it cannot be copied. The handlers return false to end the connection,
// and Serve passes that on by returning.
class HostilePlc::Connection {
public:
    Connection(HostilePlc& plc, Socket socket) : plc_(plc), shape_(plc.shape_), socket_(socket)
    {
        MakeNonBlocking(socket_);
        int on = 1;
        // Without this the system may hold back a small write until the one before is acknowledged
        // and join pieces that are meant to arrive separately.
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    }
    ~Connection()
    {
        CloseSocket(socket_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Answers until the client leaves, the shape closes the connection or
    // the PLC stops.
    void Serve()
    {
        std::vector<std::uint8_t> message; // the S7 message so far, from DT fragments
        for (;;) {
            std::uint8_t tpkt[4];
            if (!Receive(tpkt) || tpkt[0] != kTpktVersion) {
                return;
            }
            const std::size_t length = Be16(tpkt, 2);
            // The length includes the 4 bytes just read. At least 3 more must follow, so that
            // cotp[0] to cotp[2] can be read below.
            if (length < 7) {
                return;
            }
            std::vector<std::uint8_t> cotp(length - 4);
            // cotp[0] is the length of the COTP header without that byte itself; a header longer
            // than the packet ends the connection.
            if (!Receive(cotp) || cotp[0] + 1u > cotp.size()) {
                return;
            }
            if (cotp[1] == kConnectRequest) {
                if (!OnConnectRequest(cotp)) {
                    return;
                }
                continue;
            }
            if (cotp[1] != kData) {
                return; // DR, or what no client sends
            }
            // Only what follows the COTP header belongs to the S7 message. A read request for one
            // item has a TPKT length of 31: 27 bytes remain after the TPKT header and 24 after the
            // COTP header.
            message.insert(message.end(), cotp.begin() + cotp[0] + 1, cotp.end());
            if ((cotp[2] & kEndOfTransmission) == 0) {
                continue;
            }
            if (!OnMessage(message)) {
                return;
            }
            // The next DT fragment starts a new message; without this it would be appended to the
            // one just answered.
            message.clear();
        }
    }

private:
    // Fills `into`; false when the client closed, the PLC stops or nothing
    // came for too long.
    bool Receive(std::span<std::uint8_t> into)
    {
        // The limit holds for filling the whole span, so a client that trickles single bytes does
        // not extend it.
        const auto deadline = Clock::now() + kLongestWait;
        std::size_t got = 0;
        while (got < into.size()) {
            if (plc_.stopping_ || Clock::now() > deadline) {
                return false;
            }
            if (!Ready(socket_, false)) {
                continue;
            }
            const auto n = recv(socket_, reinterpret_cast<char*>(into.data() + got),
                                static_cast<int>(into.size() - got), 0);
            // 0 means that the client closed its side. An error that only says "not yet" leads to
            // another wait.
            if (n == 0 || (n < 0 && !WouldBlock())) {
                return false;
            }
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            }
        }
        return true;
    }

    // False when the client is gone.
    bool Send(std::span<const std::uint8_t> bytes)
    {
        const auto deadline = Clock::now() + kLongestWait;
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (plc_.stopping_ || Clock::now() > deadline) {
                return false;
            }
            if (!Ready(socket_, true)) {
                continue;
            }
            // The socket may take fewer bytes than offered, so the loop goes on from the count it
            // reports.
            const auto n = send(socket_, reinterpret_cast<const char*>(bytes.data() + sent),
                                static_cast<int>(bytes.size() - sent), kSendFlags);
            if (n < 0 && !WouldBlock()) {
                return false;
            }
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            }
        }
        return true;
    }

    bool OnConnectRequest(std::span<const std::uint8_t> request)
    {
        // `request` starts after the TPKT header. The fixed part of a connection request has 7
        // bytes, and the client's reference is read from bytes 4 and 5.
        if (request.size() < 7) {
            return false;
        }
        switch (shape_.connect) {
        case ConnectAnswer::Confirm: {
            // The request's parameters (TPDU size, TSAPs) back as they came.
            std::vector<std::uint8_t> answer{kTpktVersion, 0};
            // The request comes back behind a new 4-byte TPKT header, so request byte n lands at
            // answer byte n + 4 and the packet type at 5.
            PutBe16(answer, static_cast<std::uint16_t>(request.size() + 4));
            answer.insert(answer.end(), request.begin(), request.end());
            answer[5] = kConnectConfirm;
            answer[6] = request[4]; // the client's reference is ours to send back
            answer[7] = request[5];
            answer[8] = 0x00;
            answer[9] = 0x01;
            answer[10] = 0x00; // class 0
            return Send(answer);
        }
        case ConnectAnswer::Disconnect: {
            // Reason 3: the address is unknown.
            const std::vector<std::uint8_t> answer{
                kTpktVersion, 0, 0, 11, 6, kDisconnectRequest, request[4], request[5], 0x00, 0x01, 0x03};
            Send(answer);
            return false;
        }
        case ConnectAnswer::Garbage: {
            constexpr std::string_view text = "HTTP/1.1 400 Bad Request\r\n\r\n";
            return Send({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        }
        // The connection stays open without an answer, so it is up to the client to give up.
        case ConnectAnswer::Nothing:
            return true;
        }
        return false;
    }

    bool OnMessage(std::span<const std::uint8_t> message)
    {
        // The 10 header bytes and two more, so that the function and the item count after it can
        // be read without a further check.
        if (message.size() < kJobHeaderBytes + 2 || message[0] != kS7 || message[1] != kJob) {
            return false;
        }
        // The client's reference goes into each answer, since that is how a client matches an
        // answer to its request.
        const std::uint16_t reference = Be16(message, 4);
        const std::span<const std::uint8_t> parameters = message.subspan(kJobHeaderBytes);
        switch (parameters[0]) {
        case kSetupCommunication:
            return OnSetup(reference);
        case kReadVar:
            return OnRead(message, reference, parameters);
        default: {
            // Error class 0x81, code 0x04: the function is not supported.
            std::vector<std::uint8_t> answer{kS7, kAckData, 0, 0};
            PutBe16(answer, reference);
            answer.insert(answer.end(), {0, 0, 0, 0, 0x81, 0x04});
            return Send(DataPacket(answer));
        }
        }
    }

    bool OnSetup(std::uint16_t reference)
    {
        switch (shape_.setup) {
        case SetupAnswer::Nothing:
            return true;
        case SetupAnswer::Close:
            return false;
        case SetupAnswer::Whole:
        case SetupAnswer::CutShort:
            break;
        }
        std::vector<std::uint8_t> answer{kS7, kAckData, 0, 0};
        PutBe16(answer, reference);
        // 8 bytes of parameters, no data, no error.
        answer.insert(answer.end(), {0, 8, 0, 0, 0, 0});
        // Function, reserved, one job at a time each way, the PDU size.
        answer.insert(answer.end(), {kSetupCommunication, 0, 0, 1, 0, 1});
        PutBe16(answer, shape_.pduSize);
        if (shape_.setup == SetupAnswer::CutShort) {
            // Keeps the 12-byte header and 2 of the 8 parameter bytes. The cut comes before the
            // framing, so the TPKT length is right and only the S7 header promises too much.
            answer.resize(14);
        }
        std::vector<std::uint8_t> wire = DataPacket(answer);
        if (shape_.editSetup) {
            // The edit sees the finished packet and can therefore change the TPKT and COTP headers
            // as well.
            shape_.editSetup(wire);
        }
        return Send(wire);
    }

    bool OnRead(std::span<const std::uint8_t> message, std::uint16_t reference,
                std::span<const std::uint8_t> parameters)
    {
        Reply reply;
        // Two counters: the PLC's own runs on over all connections and gives the request its
        // number, while the one below starts at 0 for each connection and limits a client that
        // never stops.
        reply.request = ++plc_.reads_;
        if (++reads_ > kMostReadsPerConnection) {
            return false;
        }
        const std::size_t count = parameters[1];
        // Checked before the loop, which takes 12 bytes per item: 3 items need 2 + 36 = 38 bytes.
        if (count == 0 || count > kMostItems || parameters.size() < 2 + count * kRequestItemBytes) {
            return false;
        }
        reply.pduReference = reference;
        bool reachesEnd = false;
        // The size that the correct answer would have, beginning with the 12-byte header and the
        // two parameter bytes.
        std::size_t answerBytes = 12 + 2;
        for (std::size_t i = 0; i < count; ++i) {
            const std::span<const std::uint8_t> requested = parameters.subspan(2 + i * kRequestItemBytes);
            // Only the usual form of an item is taken: the specification type, the 10 bytes that
            // follow and the syntax id for an address with area and block.
            if (requested[0] != 0x12 || requested[1] != 0x0A || requested[2] != 0x10) {
                return false;
            }
            const std::uint8_t transportSize = requested[3];
            const int elements = Be16(requested, 4);
            const std::uint16_t block = Be16(requested, 6);
            const std::uint8_t area = requested[8];
            // The address counts bits in three bytes: 1173 is byte 146 (1173 >> 3), bit 5 (1173 &
            // 7).
            const std::int32_t bitAddress = requested[9] << 16 | requested[10] << 8 | requested[11];
            const bool bit = transportSize == 0x01;
            // A bit is answered with one whole byte, whatever element count was asked for.
            AskedItem asked{block, bitAddress >> 3, bit ? 1 : elements * ElementBytes(transportSize)};
            reply.asked.push_back(asked);
            AnswerItem item;
            // The first check that fails decides the return code: first the type, then the area
            // and block, then the range. A refused item has no data, but the other items of the
            // request are still answered.
            if (ElementBytes(transportSize) == 0) {
                item = {0x06, 0x00, 0, {}};
            } else if (area != kDbArea || block != kPanelBlock || !shape_.hasPanelBlock) {
                item = {0x0A, 0x00, 0, {}};
            } else if (asked.start + asked.bytes > shape_.blockBytes) {
                item = {0x05, 0x00, 0, {}};
            } else if (bit) {
                const auto byte = PatternByte(static_cast<std::size_t>(asked.start));
                // The shift binds more tightly than the &, so the asked bit is moved to the lowest
                // place and then cut out, giving 0 or 1.
                item = {0xFF, 0x03, 1, {static_cast<std::uint8_t>(byte >> (bitAddress & 7) & 1)}};
            } else {
                // The length of this kind of item is stated in bits: 4 bytes give 32.
                item.length = static_cast<std::uint16_t>(asked.bytes * 8);
                for (std::int32_t b = 0; b < asked.bytes; ++b) {
                    item.data.push_back(PatternByte(static_cast<std::size_t>(asked.start + b)));
                }
            }
            // True once an item was read successfully up to the exact end of the block. Requests
            // of kind Last match on this; a read past the end is refused and does not count.
            reachesEnd =
                reachesEnd || (item.returnCode == 0xFF && asked.start + asked.bytes == shape_.blockBytes);
            answerBytes += 4 + item.data.size() + (item.data.size() % 2 != 0 && i + 1 < count ? 1 : 0);
            reply.items.push_back(std::move(item));
        }
        // The request must fit the PDU as well as the answer. This error is sent as it is, without
        // mangling, and does not raise the count of mangled answers.
        if (message.size() > shape_.pduSize || answerBytes > shape_.pduSize) {
            // As a CPU does: error class 0x85, code 0x00, the PDU is too small.
            reply.parameters = false;
            reply.errorClass = 0x85;
        } else if (shape_.mangle && shape_.on.Match(reply.request, reachesEnd)) {
            shape_.mangle(reply);
            ++plc_.mangled_;
        }
        return Deliver(reply);
    }

    // Applies the Reply's transport settings in a fixed order: build the message, frame it, edit
    // the bytes, then choose what is sent and in which pieces. Since the edit comes after the
    // framing, it can break the packet headers too.
    bool Deliver(const Reply& reply)
    {
        const Marked message = S7Message(reply);
        std::vector<std::size_t> packets;
        Marked wire = Framed(message, reply.fragmentsAt, packets);
        if (reply.editWire) {
            reply.editWire(wire.bytes, wire.isData);
        }
        std::vector<std::size_t> breaks;
        if (reply.writePerPacket) {
            breaks = packets;
        }
        std::size_t offset = 0;
        // `writes` holds sizes while `breaks` holds offsets from the start, so the sizes are added
        // up: 3 and 4 become the offsets 3 and 7.
        for (const std::size_t size : reply.writes) {
            offset += size;
            breaks.push_back(offset);
        }
        std::vector<std::uint8_t> sent = wire.bytes;
        switch (reply.delivery) {
        case Delivery::Answer:
            break;
        case Delivery::Twice:
            sent.insert(sent.end(), wire.bytes.begin(), wire.bytes.end());
            break;
        case Delivery::Previous:
            // The first read answer of a connection has no predecessor and is sent itself.
            if (!previous_.empty()) {
                sent = previous_;
            }
            break;
        case Delivery::Nothing:
            return true;
        case Delivery::CloseMidway:
            // Half of the bytes go out in one write, without the chosen breaks, before the
            // connection is closed.
            sent.resize(sent.size() / 2);
            Send(sent);
            return false;
        case Delivery::Close:
            return false;
        }
        // Keeps this answer and not what was sent instead of it, so two Previous deliveries in a
        // row each lag one answer behind. An answer that was withheld or cut off by closing is not
        // kept.
        previous_ = wire.bytes;
        return SendInPieces(sent, std::move(breaks));
    }

    // Sends `bytes` in a write up to each of `breaks`, a short pause apart.
    bool SendInPieces(std::span<const std::uint8_t> bytes, std::vector<std::size_t> breaks)
    {
        // Breaks at 0 or past the end would cause empty writes. With 31 bytes and the breaks 7, 7
        // and 40 there are two writes, of 7 and 24 bytes.
        std::erase_if(breaks, [&](std::size_t at) { return at == 0 || at >= bytes.size(); });
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        breaks.push_back(bytes.size());
        std::size_t start = 0;
        for (const std::size_t end : breaks) {
            if (start > 0) {
                std::this_thread::sleep_for(kWritePause);
            }
            if (!Send(bytes.subspan(start, end - start))) {
                return false;
            }
            start = end;
        }
        return true;
    }

    HostilePlc& plc_;
    const Shape& shape_;
    const Socket socket_;
    std::vector<std::uint8_t> previous_; // the bytes of the last read answer
    int reads_ = 0;
};

// Opens the listening socket and starts the thread last, when the socket is stored and the port
// known. By the time the constructor returns, clients can connect.
HostilePlc::HostilePlc(Shape shape) : shape_(std::move(shape))
{
#ifdef _WIN32
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        throw std::runtime_error("cannot start sockets");
    }
#endif
    const Socket s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0; // the system picks a free port
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    if (s == kNoSocket || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, 8) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s != kNoSocket) {
            CloseSocket(s);
        }
#ifdef _WIN32
        // The destructor does not run when a constructor throws, so the socket and the Windows
        // socket library are released here.
        WSACleanup();
#endif
        throw std::runtime_error("the hostile PLC cannot listen on 127.0.0.1");
    }
    // A client may be gone again between select and accept; a blocking accept would then wait for
    // the next one and not see the stop flag.
    MakeNonBlocking(s);
    listener_ = static_cast<std::intptr_t>(s);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

HostilePlc::~HostilePlc()
{
    // The order matters: the thread sees the flag after a short wait and ends, and only then is
    // the listener closed, so the thread never uses a closed socket.
    stopping_ = true;
    thread_.join();
    CloseSocket(static_cast<Socket>(listener_));
#ifdef _WIN32
    WSACleanup();
#endif
}

void HostilePlc::Run()
{
    const auto listener = static_cast<Socket>(listener_);
    while (!stopping_) {
        if (!Ready(listener, false)) {
            continue;
        }
        const Socket client = accept(listener, nullptr, nullptr);
        if (client == kNoSocket) {
            continue;
        }
        ++connections_;
        // The connection is a temporary that is destroyed at the end of this statement, which
        // closes the socket before the next client is accepted. Clients that connect meanwhile
        // wait in the listen queue.
        Connection(*this, client).Serve();
    }
}

} // namespace tavrino::testing
