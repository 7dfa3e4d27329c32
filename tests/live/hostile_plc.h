// A PLC for the tests that answers S7 reads of DB59 the way a test tells it
// to, wrong on purpose: item lengths that do not match the request, answers
// cut short or longer than the PDU, stale answers, broken headers, odd
// setups, a connection closed midway. It speaks just enough ISO-on-TCP and
// S7 to serve a client that connects and reads, listens on 127.0.0.1 on a
// port the system picks, and serves one connection after another on a
// thread of its own. DB59 holds PatternByte(i) at byte i.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace tavrino::testing {

// One item of a read answer, as it goes out.
struct AnswerItem {
    std::uint8_t returnCode = 0xFF;    // 0xFF: the data follow
    std::uint8_t transportSize = 0x04; // 0x04: length in bits; 0x09: octet string, length in bytes
    std::uint16_t length = 0;          // the length field
    std::vector<std::uint8_t> data;
};

// One item of a read request, in bytes of the block.
struct AskedItem {
    std::uint16_t block = 0;
    std::int32_t start = 0;
    std::int32_t bytes = 0;
};

enum class Delivery {
    Answer,      // the answer as it stands
    Twice,       // the answer, and the same bytes again right after
    Previous,    // the last answer of this connection again, in place of this one (the first: as it stands)
    Nothing,     // no answer; the connection stays open
    CloseMidway, // the first half of the bytes, then the connection closed
    Close,       // the connection closed without an answer
};

// A read answer, built right for its request before a test's mangling
// changes what it likes, and how the answer is to travel.
struct Reply {
    // The request, to look at.
    int request = 0; // counted from 1 over the PLC's life, across connections
    std::vector<AskedItem> asked;

    // The S7 message: a 12-byte ack-data header, the parameters (function,
    // item count) and the items.
    std::uint8_t protocolId = 0x32;
    std::uint8_t messageType = 0x03; // ROSCTR ack-data
    std::uint16_t pduReference = 0;  // the request's
    std::uint8_t errorClass = 0;
    std::uint8_t errorCode = 0;
    bool parameters = true; // false: the header alone, no parameters and no items
    std::uint8_t function = 0x04;
    std::optional<std::uint8_t> itemCount;   // else items.size()
    std::vector<AnswerItem> items;           // a fill byte follows an odd length, except after the last
    std::vector<std::uint8_t> trailing;      // after the last item, counted in the data length
    std::optional<std::uint16_t> dataLength; // the header's; else what follows the parameters
    std::optional<std::size_t> cutAt;        // the message ends after this many bytes, and TPKT says so

    // The way out. Each COTP DT fragment travels in a TPKT packet of its
    // own; only the last has the EoT bit.
    std::vector<std::size_t> fragmentsAt; // offsets in the S7 message where a fragment starts
    bool writePerPacket = false;          // each TPKT packet in a TCP write of its own
    std::vector<std::size_t> writes;      // sizes of the first TCP writes; the rest in one more
    Delivery delivery = Delivery::Answer;
    // The last look at the bytes that go on the wire; `isData` marks the
    // bytes of item data.
    std::function<void(std::vector<std::uint8_t>& wire, const std::vector<bool>& isData)> editWire;
};

// Which read requests a mangling applies to, counted from 1 over the PLC's
// life, across connections.
class Requests {
public:
    static Requests None()
    {
        return {Kind::None, 0};
    }
    static Requests Every()
    {
        return {Kind::Every, 0};
    }
    static Requests Nth(int n)
    {
        return {Kind::Nth, n};
    }
    static Requests EveryNth(int n)
    {
        return {Kind::EveryNth, n};
    }
    // Each request that asks for the last byte of the block.
    static Requests Last()
    {
        return {Kind::Last, 0};
    }

    bool Match(int request, bool reachesEnd) const;
    // Only the one request: what is read after it is answered right.
    bool Once() const
    {
        return kind_ == Kind::Nth;
    }

private:
    enum class Kind { None, Every, Nth, EveryNth, Last };
    Requests(Kind kind, int n) : kind_(kind), n_(n) {}
    Kind kind_;
    int n_;
};

enum class ConnectAnswer {
    Confirm,    // CC: connection confirm
    Disconnect, // DR, then the connection closed: no CPU in that rack and slot
    Garbage,    // a text line that is no TPKT at all
    Nothing,
};

enum class SetupAnswer {
    Whole,    // with the shape's PDU size
    CutShort, // the message ends inside the parameters, and TPKT says so
    Nothing,
    Close,
};

class HostilePlc {
public:
    struct Shape {
        std::uint16_t pduSize = 480; // agreed at setup, whatever the client asked
        std::int32_t blockBytes = 4344;
        bool hasPanelBlock = true; // else a read of DB59 gets 0x0A, object does not exist
        ConnectAnswer connect = ConnectAnswer::Confirm;
        SetupAnswer setup = SetupAnswer::Whole;
        // The setup answer's bytes on the wire, for a last change.
        std::function<void(std::vector<std::uint8_t>& wire)> editSetup{};
        // Changes the answers to the requests that `on` picks. Answers the
        // PLC refuses because they would not fit the PDU are left alone.
        Requests on = Requests::None();
        std::function<void(Reply&)> mangle{};
    };

    // Listens at once; throws std::runtime_error when it cannot.
    explicit HostilePlc(Shape shape);
    // Closes every socket and ends the thread within a fraction of a second.
    ~HostilePlc();
    HostilePlc(const HostilePlc&) = delete;
    HostilePlc& operator=(const HostilePlc&) = delete;

    std::uint16_t Port() const
    {
        return port_;
    }
    int Connections() const
    {
        return connections_;
    }
    int Reads() const
    {
        return reads_;
    }
    // Answers that the shape's mangling changed.
    int Mangled() const
    {
        return mangled_;
    }

private:
    class Connection;
    void Run();

    const Shape shape_;
    std::intptr_t listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> reads_{0};
    std::atomic<int> mangled_{0};
    std::thread thread_;
};

} // namespace tavrino::testing
