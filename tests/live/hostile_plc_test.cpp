// A PLC that answers wrong on purpose, against the link, read and watch:
// each answer gives a clear error or the right values, never a crash and
// never a wrong value.
#include "hostile_plc.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "live/panel_image.h"
#include "live/panel_watch.h"
#include "live/plc_link.h"
#include "live_test_support.h"
#include "pattern_values.h"
#include "run_command_line.h"
#include "test_plc.h"

namespace tavrino::live {
namespace {

using namespace std::chrono_literals;
using testing::AnswerItem;
using testing::ConnectAnswer;
using testing::Delivery;
using testing::HostilePlc;
using testing::PatternByte;
using testing::Reply;
using testing::Requests;
using testing::SetupAnswer;
using Mangle = std::function<void(Reply&)>;

// Read uses this unless a caller passes its own limit, and the command line test hands the same
// number to --timeout. A case in which the PLC stays silent waits for it to run out.
constexpr int kTimeoutMs = 500;
// OneByteOverThePdu pads its answer to kPdu + 1 bytes, so this must stay equal to the default
// pduSize of HostilePlc::Shape.
constexpr std::uint16_t kPdu = 480; // the hostile PLC's, and what snap7's client asks for

// Error and Refusal both demand a failure with the expected fragment. They differ in
// ExpectSentence, which rejects the word "refused" for Error and leaves it open for Refusal.
enum class Outcome {
    Values,  // the right values
    Error,   // an error that says what is wrong, and never that the PLC refused
    Refusal, // an error; the PLC may well have refused
};

// One row of the table that HostileLink and HostileRead share. The name becomes part of a
// GoogleTest test name, so it must be unique in the table and hold only letters, digits and
// underscores.
struct Case {
    std::string name;
    HostilePlc::Shape shape;
    Outcome outcome;
    std::string fragment; // of the error's sentence; empty: any sentence
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages, where it
// would otherwise dump the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

HostilePlc::Shape Answers(Requests on, Mangle mangle)
{
    // The members not named here keep their defaults: a PDU of 480, a whole DB59, and a normal
    // connect and setup. The only thing wrong is then what the mangling does.
    return {.on = on, .mangle = std::move(mangle)};
}

// The bytes of the S7 message a reply makes, before any cut.
std::size_t MessageBytes(const Reply& reply)
{
    // The 12-byte header and the two parameter bytes, so this holds for a reply that keeps its
    // parameters.
    std::size_t bytes = 12 + 2 + reply.trailing.size();
    for (std::size_t i = 0; i < reply.items.size(); ++i) {
        const std::size_t data = reply.items[i].data.size();
        // Four bytes of item header, the data, and a fill byte after an odd length unless the item
        // is the last. Items of 3 and 5 bytes give 14 + (4 + 3 + 1) + (4 + 5) = 31.
        bytes += 4 + data + (data % 2 != 0 && i + 1 < reply.items.size() ? 1 : 0);
    }
    return bytes;
}

// An item that carries only a return code: transport size 0, length 0 and no data.
AnswerItem Failed(std::uint8_t returnCode)
{
    return {returnCode, 0x00, 0, {}};
}

// Called once for each of the two suites, so every row runs against the link directly and again
// through the command line.
std::vector<Case> Cases()
{
    const auto legal = [](std::string name, HostilePlc::Shape shape) {
        return Case{std::move(name), std::move(shape), Outcome::Values, ""};
    };
    const auto error = [](std::string name, HostilePlc::Shape shape, std::string fragment) {
        return Case{std::move(name), std::move(shape), Outcome::Error, std::move(fragment)};
    };
    const auto refusal = [](std::string name, HostilePlc::Shape shape, std::string fragment) {
        return Case{std::move(name), std::move(shape), Outcome::Refusal, std::move(fragment)};
    };
    // At a PDU of 480 a request asks for up to 480 - 18 = 462 bytes, so the third covers bytes 924
    // to 1385. Two good answers come before it, and as requests are counted across connections, a
    // later read does not meet the fault again.
    const auto third = Requests::Nth(3);
    std::vector<Case> cases{
        legal("RightAnswers", {}),
        legal("Pdu240", {.pduSize = 240}),
        legal("OctetStringWithItsLengthInBytes", Answers(Requests::Every(),
                                                         [](Reply& r) {
                                                             // Type and length change together, which keeps the
                                                             // answer legal: 462 bytes go out with a length of
                                                             // 462 under 0x09, where 0x04 would need 3696 bits.
                                                             for (AnswerItem& item : r.items) {
                                                                 item.transportSize = 0x09;
                                                                 item.length = static_cast<std::uint16_t>(
                                                                     item.data.size());
                                                             }
                                                         })),
        legal("FragmentsSplitInsideTheHeader", Answers(Requests::Every(),
                                                       [](Reply& r) {
                                                           // Both offsets lie inside the 12-byte header, which
                                                           // arrives as bytes 0 to 4, 5 to 10, and 11 with all
                                                           // the rest.
                                                           r.fragmentsAt = {5, 11};
                                                       })),
        legal("FragmentsOfOneByteFirst", Answers(Requests::Every(),
                                                 [](Reply& r) {
                                                     // Four fragments of a single byte, then everything
                                                     // from byte 4 on in a fifth.
                                                     r.fragmentsAt = {1, 2, 3, 4};
                                                 })),
        legal("FragmentsSplitInsideTheItem", Answers(Requests::Every(),
                                                     [](Reply& r) {
                                                         // The first item's header takes bytes 14 to 17 and
                                                         // its data start at 18. The cuts fall after the
                                                         // return code, between the two bytes of the length,
                                                         // after the first data byte, and further on in the
                                                         // data.
                                                         r.fragmentsAt = {15, 17, 19, 101};
                                                     })),
        legal("FragmentsEachInAWriteOfItsOwn", Answers(Requests::Every(),
                                                       [](Reply& r) {
                                                           // Offset 14 is where the first item starts and 18
                                                           // where its data start. 200 still falls inside the
                                                           // shortest answer of the read, the last one: 4344 -
                                                           // 9 * 462 = 186 bytes of data make a message of 204.
                                                           r.fragmentsAt = {6, 14, 18, 200};
                                                           r.writePerPacket = true;
                                                       })),
        legal("PacketInSmallWrites",
              Answers(Requests::Every(), [](Reply& r) { r.writes = {1, 2, 1, 3, 5, 11}; })),

        error("ItemLength0xFFFF", Answers(third, [](Reply& r) { r.items.front().length = 0xFFFF; }),
              "has a data length of"),
        error("OneByteMoreOnTheLastRequest",
              Answers(Requests::Last(),
                      [](Reply& r) {
                          // The extra byte is the one the pattern would have next, at offset 4344,
                          // just past the block. Its value gives nothing away; only the length
                          // does. The last answer has room for it, while a full one would grow to
                          // 481 bytes and break the PDU limit instead.
                          const auto& asked = r.asked.back();
                          AnswerItem& item = r.items.back();
                          // The length field counts bits here, so one byte more is 8 more.
                          item.length = static_cast<std::uint16_t>(item.length + 8);
                          item.data.push_back(
                              PatternByte(static_cast<std::size_t>(asked.start + asked.bytes)));
                      }),
              "has a data length of"),
        error("OneByteLess",
              Answers(third,
                      [](Reply& r) {
                          // Field and data shrink together, from 3696 bits to 3688 and from 462
                          // bytes to 461. The answer agrees with itself and is wrong only against
                          // what was asked.
                          AnswerItem& item = r.items.front();
                          item.length = static_cast<std::uint16_t>(item.length - 8);
                          item.data.pop_back();
                      }),
              "has a data length of"),
        error("LengthInBytesWhereBitsBelong",
              Answers(third,
                      [](Reply& r) {
                          // The transport size stays 0x04, so a length of 462 now means 462 bits,
                          // less than 58 bytes, although all 462 bytes follow.
                          AnswerItem& item = r.items.front();
                          item.length = static_cast<std::uint16_t>(item.data.size());
                      }),
              "has a data length of"),
        error("OctetStringWithItsLengthInBits",
              Answers(third, [](Reply& r) { r.items.front().transportSize = 0x09; }), "has a data length of"),
        error("ItemLengthBeyondTheData",
              Answers(third,
                      [](Reply& r) {
                          // Only the data shrink: the item still announces 3696 bits while 231
                          // bytes follow. The data length in the S7 header is worked out from what
                          // is really there, so the item's own length is the one that overstates.
                          std::vector<std::uint8_t>& data = r.items.back().data;
                          data.resize(data.size() / 2);
                      }),
              "is cut short"),
        error("CutInsideTheData", Answers(third, [](Reply& r) { r.cutAt = 14 + 4 + 100; }), "is cut short"),
        error("CutInsideTheHeader", Answers(third, [](Reply& r) { r.cutAt = 8; }), "is cut short"),
        error("CutAfterTheParameters", Answers(third, [](Reply& r) { r.cutAt = 14; }), "is cut short"),
        error("CutInsideTheItemHeader", Answers(third, [](Reply& r) { r.cutAt = 16; }), "is cut short"),

        error("ReturnCode0x00", Answers(third, [](Reply& r) { r.items.front() = Failed(0x00); }),
              "return code 0x00"),
        // DB59 is whole, so what the link makes of the PLC's word is its own.
        error("ReturnCode0x05", Answers(third, [](Reply& r) { r.items.front() = Failed(0x05); }),
              "\"address out of range\" for bytes 924 to 1385, though DB59 reaches byte 4343"),
        error("ReturnCode0x0A", Answers(third, [](Reply& r) { r.items.front() = Failed(0x0A); }),
              "does not exist"),
        error("ReturnCode0x03", Answers(third, [](Reply& r) { r.items.front() = Failed(0x03); }),
              "denies access"),
        error("Db59ShorterThanThePanel", {.blockBytes = 2000}, "but the panel uses"),
        error("NoDb59", {.hasPanelBlock = false}, "does not exist"),
        error("TransportSizeOfAReal", Answers(third, [](Reply& r) { r.items.front().transportSize = 0x07; }),
              "transport size"),
        error("TransportSizeOfABit", Answers(third, [](Reply& r) { r.items.front().transportSize = 0x03; }),
              "transport size"),

        error("OneByteOverThePdu",
              Answers(third, [](Reply& r) { r.trailing.resize(kPdu + 1 - MessageBytes(r)); }),
              "agreed PDU of 480"),
        error("FarOverThePduInFragments",
              Answers(third,
                      [](Reply& r) {
                          // A full answer of 480 bytes grows to 5480. The five offsets below cut
                          // it into six fragments, the first five of 1000 bytes and the last of
                          // 480, so the limit has to hold for the message put together from them.
                          r.trailing.resize(5000);
                          r.fragmentsAt = {1000, 2000, 3000, 4000, 5000};
                      }),
              "agreed PDU of 480"),

        error("StaleAnswer", Answers(third, [](Reply& r) { r.delivery = Delivery::Previous; }),
              "another request"),
        error(
            "AnotherPduReference",
            Answers(third, [](Reply& r) { r.pduReference = static_cast<std::uint16_t>(r.pduReference + 1); }),
            "another request"),
        error("AnswerSentTwice", Answers(third, [](Reply& r) { r.delivery = Delivery::Twice; }),
              "another request"),

        error("ProtocolId", Answers(third, [](Reply& r) { r.protocolId = 0x33; }), "protocol id"),
        error("MessageTypeOfAJob", Answers(third, [](Reply& r) { r.messageType = 0x01; }), "message type"),
        error("MessageTypeOfUserData", Answers(third, [](Reply& r) { r.messageType = 0x07; }),
              "message type"),
        // The PLC refuses the request in so many words.
        refusal("HeaderErrorClass",
                Answers(third,
                        [](Reply& r) {
                            r.errorClass = 0x85;
                            r.errorCode = 0x00;
                            // The answer shrinks to its 12-byte header, so the error class is all
                            // there is to go by.
                            r.parameters = false;
                        }),
                "error class"),
        // The last request's answer is short enough to take one more item.
        error("OneItemMore", Answers(Requests::Last(), [](Reply& r) { r.items.push_back(r.items.back()); }),
              "items where"),
        error("OneItemFewer", Answers(third, [](Reply& r) { r.items.pop_back(); }), "items where"),
        error("FunctionOfAWrite", Answers(third, [](Reply& r) { r.function = 0x05; }), "function"),

        error("SetupCutShort", {.setup = SetupAnswer::CutShort}, "setup"),
        error("NoSetupAnswer", {.setup = SetupAnswer::Nothing}, "no answer"),
        error("ClosedAtTheSetup", {.setup = SetupAnswer::Close}, "closed the connection"),
        refusal("DisconnectForAConnectRequest", {.connect = ConnectAnswer::Disconnect},
                "refused the S7 connection"),
        error("GarbageForAConnectRequest", {.connect = ConnectAnswer::Garbage}, "ISO"),
        error("NoConnectConfirm", {.connect = ConnectAnswer::Nothing}, "no answer"),

        error("NoAnswer", Answers(third, [](Reply& r) { r.delivery = Delivery::Nothing; }), "no answer"),
        error("ClosedInTheMiddleOfAnAnswer",
              Answers(third, [](Reply& r) { r.delivery = Delivery::CloseMidway; }), "closed the connection"),
        error("ClosedRightAfterTheRequest", Answers(third, [](Reply& r) { r.delivery = Delivery::Close; }),
              "closed the connection"),
    };
    // Too small for any read, or more than the client asked for.
    for (const std::uint16_t pdu : {0, 1, 17, 18, 19, 23, 239, 481, 960, 65535}) {
        // An answer with one item spends 12 + 2 + 4 = 18 bytes before its data, so a PDU of 18 has
        // room for none and 19 for a single byte. 239 and 481 lie just outside 240 and 480, which
        // the legal rows accept. These shapes mangle nothing, so HostileLink does not read a
        // second time.
        cases.push_back(refusal("Pdu" + std::to_string(pdu), {.pduSize = pdu}, "PDU of"));
    }
    return cases;
}

std::vector<std::uint8_t> ThePattern()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(PanelBlockBytes()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = PatternByte(i);
    }
    return bytes;
}

// Bytes that differ from the pattern everywhere, so that a byte the link
// never wrote shows.
std::vector<std::uint8_t> NotThePattern()
{
    std::vector<std::uint8_t> bytes = ThePattern();
    for (std::uint8_t& byte : bytes) {
        // A complement differs from its byte whatever the value. A buffer of zeros would look
        // right wherever the pattern itself is 0.
        byte = static_cast<std::uint8_t>(~byte);
    }
    return bytes;
}

// The first byte that is not the pattern's, or -1.
long FirstWrongByte(const std::vector<std::uint8_t>& bytes)
{
    // Only the bytes present are compared, so an empty vector gives -1 too.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != PatternByte(i)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Connects if need be and reads DB59 once.
std::optional<LinkError> Read(PlcLink& link, std::uint16_t port, std::vector<std::uint8_t>& bytes,
                              int timeoutMs = kTimeoutMs)
{
    // After a failure the link may have dropped its connection or kept it. Calling this again
    // covers both: it connects anew in the first case and reads on over the old connection in the
    // second.
    if (!link.Connected()) {
        if (std::optional<LinkError> error = link.Connect(testing::Loopback(port, timeoutMs))) {
            return error;
        }
    }
    return link.ReadPanelBlock(bytes);
}

void ExpectSentence(const std::string& text, const Case& c)
{
    EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
    if (c.outcome == Outcome::Error) {
        EXPECT_EQ(text.find("refused"), std::string::npos) << text;
    }
}

class HostileLink : public ::testing::TestWithParam<Case> {};

TEST_P(HostileLink, GivesTheRightValuesOrSaysWhatIsWrong)
{
    const Case& c = GetParam();
    HostilePlc plc(c.shape);
    PlcLink link;
    std::vector<std::uint8_t> bytes = NotThePattern();
    const std::optional<LinkError> error = Read(link, plc.Port(), bytes);
    // Guards against a row that passes without its fault, for instance when the read never gets as
    // far as the request to be mangled.
    if (c.shape.mangle) {
        EXPECT_GE(plc.Mangled(), 1) << "the answers were never changed";
    }
    if (c.outcome == Outcome::Values) {
        // The streamed text is evaluated only when the assertion fails, which is when there is an
        // error to dereference.
        ASSERT_EQ(error, std::nullopt) << error->text;
        EXPECT_EQ(FirstWrongByte(bytes), -1);
        return;
    }
    ASSERT_NE(error, std::nullopt) << "no error; the first wrong byte: " << FirstWrongByte(bytes);
    // Puts the sentence into the test report, where the wording of all the rows can be read side
    // by side.
    RecordProperty("error", error->text);
    ExpectSentence(error->text, c);
    // Holds for Nth alone. With Every or Last the next read would meet the same fault, and a shape
    // without a mangling has None.
    if (c.shape.on.Once()) {
        // What follows the bad answer is right: the link must not read it
        // from a connection left in doubt.
        bytes = NotThePattern();
        // Read goes through whichever connection the link left behind. Leftovers of the bad
        // answer, such as the rest of a long message or a second copy, would show here as an error
        // or a wrong byte.
        const std::optional<LinkError> again = Read(link, plc.Port(), bytes);
        ASSERT_EQ(again, std::nullopt) << again->text;
        EXPECT_EQ(FirstWrongByte(bytes), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileLink, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

using testing::PatternValue;
using testing::Split;

class HostileRead : public ::testing::TestWithParam<Case> {};

TEST_P(HostileRead, PrintsTheRightValuesOrOneLineThatSaysWhatIsWrong)
{
    const Case& c = GetParam();
    HostilePlc plc(c.shape);
    const std::string host = "127.0.0.1:" + std::to_string(plc.Port());
    const cli::CommandResult result =
        cli::RunWith({"read", host, "--format", "tsv", "--timeout", std::to_string(kTimeoutMs)});
    if (c.outcome == Outcome::Values) {
        ASSERT_EQ(result.status, cli::kExitOk) << result.err;
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = Split(result.out, '\n');
        // The loop leaves out the first and the last piece, so more than two pieces are needed for
        // at least one row to be compared.
        ASSERT_GT(lines.size(), 2u);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            const std::vector<std::string> cells = Split(lines[i], '\t');
            ASSERT_EQ(cells.size(), 5u) << lines[i];
            // The third cell names the value and the fourth holds it as printed; the expected text
            // is worked out from the name alone.
            ASSERT_EQ(cells[3], PatternValue(cells[2])) << lines[i];
        }
        return;
    }
    EXPECT_EQ(result.status, cli::kExitPlcUnreadable) << result.out.substr(0, 200);
    // A failure must leave standard output empty, with no part of a table that a script could take
    // for a result.
    EXPECT_EQ(result.out, "");
    const std::string prefix = "tavrino-cli: error: ";
    // An assertion that ends the test, because the substr below relies on the prefix being there.
    ASSERT_TRUE(result.err.starts_with(prefix) && result.err.ends_with(".\n")) << result.err;
    // The first line end is also the last character, so the message is exactly one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    ExpectSentence(result.err.substr(prefix.size()), c);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileRead, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A watch of a PLC that answers one request in 25 wrong: about every third
// poll with snap7's 10 requests of a PDU of 480.
struct WatchCase {
    std::string name;
    Mangle mangle;
    std::string fragment;
};

void PrintTo(const WatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileWatch : public ::testing::TestWithParam<WatchCase> {};

TEST_P(HostileWatch, ReportsTheLossAndConnectsAgainWithoutAChange)
{
    const WatchCase& c = GetParam();
    // With 10 requests a poll, request 25 is the fifth of the third poll. If the poll ends there,
    // the next starts at 26, and request 50 again falls in the third poll after the loss. Good
    // polls thus lie between the losses.
    HostilePlc plc(Answers(Requests::EveryNth(25), c.mangle));
    std::mutex mutex;
    std::vector<WatchEvent> events;
    // Takes the lock because the watch may be adding events while the test waits. The mutex and
    // the events are declared before the watch, so they outlive it and its callback.
    const auto count = [&](WatchEventKind kind) {
        const std::lock_guard lock(mutex);
        return std::count_if(events.begin(), events.end(),
                             [&](const WatchEvent& e) { return e.kind == kind; });
    };
    PanelWatch watch(testing::Loopback(plc.Port(), 300), 20ms, [&](WatchBatch batch) {
        const std::lock_guard lock(mutex);
        events.insert(events.end(), batch.events.begin(), batch.events.end());
    });
    // Three connects and two losses mean the first connection and a recovery after each of two
    // losses.
    EXPECT_TRUE(testing::Eventually([&] {
        return count(WatchEventKind::Connected) >= 3 && count(WatchEventKind::Lost) >= 2 &&
               watch.Status().polls >= 5;
    }));
    // The loop below goes through the events without the lock, so the watch has to be stopped
    // first.
    watch.Stop();
    EXPECT_GE(plc.Mangled(), 2);
    const std::vector<LiveEntry> entries = LiveEntries(true);
    for (const WatchEvent& event : events) {
        // The data in the PLC stay the same throughout, so a reported change could only come from
        // a wrong answer taken for a good one, or from a reconnect mistaken for one.
        EXPECT_NE(event.kind, WatchEventKind::Change)
            << entries.at(event.entry).address << ' ' << event.oldValue << " -> " << event.newValue;
        if (event.kind == WatchEventKind::Lost) {
            EXPECT_NE(event.reason.find(c.fragment), std::string::npos) << event.reason;
        }
    }
    // The values last read are the pattern's.
    const std::vector<std::uint8_t> pattern = ThePattern();
    const std::vector<std::uint8_t> latest = watch.Latest().bytes;
    for (const LiveEntry& entry : entries) {
        // Compared entry by entry as text, so bytes that belong to no entry play no part.
        EXPECT_EQ(ValueText(latest, entry.bits), ValueText(pattern, entry.bits)) << entry.address;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileWatch,
    ::testing::Values(
        WatchCase{"ItemLength0xFFFF", [](Reply& r) { r.items.front().length = 0xFFFF; },
                  "has a data length of"},
        WatchCase{"StaleAnswer", [](Reply& r) { r.delivery = Delivery::Previous; }, "another request"},
        WatchCase{"ReturnCode0x00", [](Reply& r) { r.items.front() = Failed(0x00); }, "return code 0x00"},
        WatchCase{"ClosedInTheMiddleOfAnAnswer", [](Reply& r) { r.delivery = Delivery::CloseMidway; },
                  "closed the connection"}),
    [](const auto& info) { return info.param.name; });

// Random bytes of the headers of random answers changed: TPKT, COTP, the S7
// header and parameters, the items' headers, the setup answer. Never the
// data: S7 has no checksum, so no one could tell a changed value.
TEST(HostileLinkAfterARefusal, AFailureOfTheNextReadIsItsOwn)
{
    // Request 3 is refused in its header, which leaves the connection
    // sound; then the PLC stops answering. The second read's sentence is
    // about the silence, not the refusal before it.
    HostilePlc plc({.on = Requests::Every(), .mangle = [](Reply& r) {
                        // Requests are counted across connections, so everything after the third
                        // stays unanswered even if the link were to connect again.
                        if (r.request == 3) {
                            r.errorClass = 0x85;
                            r.parameters = false;
                        } else if (r.request > 3) {
                            r.delivery = Delivery::Nothing;
                        }
                    }});
    PlcLink link;
    std::vector<std::uint8_t> bytes(4344);
    const std::optional<LinkError> refused = Read(link, plc.Port(), bytes);
    ASSERT_NE(refused, std::nullopt);
    EXPECT_NE(refused->text.find("error class 0x85"), std::string::npos) << refused->text;
    // The next read calls ReadPanelBlock directly instead of Read, which would connect anew if
    // need be. Only a read on the same connection can show an error left over from the refusal.
    ASSERT_TRUE(link.Connected());
    const std::optional<LinkError> silent = link.ReadPanelBlock(bytes);
    ASSERT_NE(silent, std::nullopt);
    EXPECT_NE(silent->text.find("no answer"), std::string::npos) << silent->text;
}

TEST(HostileWatchStop, IsSeenBetweenTwoRequestsOfAPoll)
{
    // A slow PLC: each answer comes after 100 ms, and a poll of watch's
    // entries takes several requests. A stop must not wait for the rest of
    // the poll, only for the request in flight.
    HostilePlc plc({.on = Requests::Every(), .mangle = [](Reply&) { std::this_thread::sleep_for(100ms); }});
    // The limit of 2000 ms is far above the 100 ms delay, so the slow answers do not count as
    // lost. The delay is a sleep in the mangling, which leaves the reply itself unchanged.
    PanelWatch watch(testing::Loopback(plc.Port(), 2000), 10ms, {});
    ASSERT_TRUE(testing::Eventually([&] { return plc.Reads() >= 2; }));
    const int asked = plc.Reads();
    watch.Stop();
    // One more request may already be on its way when the stop is seen: with 2 counted before, 3
    // are allowed. A poll carried on to its end would go past that.
    EXPECT_LE(plc.Reads(), asked + 1);
}

TEST(HostileCampaign, ChangedHeadersGiveAnErrorOrTheRightValues)
{
    constexpr int kRuns = 300;
    // A fixed seed lets a failing run be repeated. The engine's numbers are the same everywhere,
    // but the distribution below may turn them into other values with another standard library.
    std::mt19937 random(0x5EED);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int errors = 0;
    int failures = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The change gets a seed of its own, so the PLC's thread never touches the generator that
        // the test's thread draws from.
        const std::uint32_t seed = static_cast<std::uint32_t>(random());
        const int changes = 1 + below(3);
        // Captured by reference, so it has to outlive the PLC. The test writes it before the PLC
        // starts and reads it after the PLC's destructor has ended the thread, so it needs no
        // lock.
        std::string what; // the changes, written by the PLC's thread
        const auto change = [seed, changes, &what](std::vector<std::uint8_t>& wire,
                                                   const std::vector<bool>& isData) {
            std::mt19937 pick(seed);
            std::vector<std::size_t> header;
            for (std::size_t i = 0; i < wire.size(); ++i) {
                if (!isData[i]) {
                    header.push_back(i);
                }
            }
            for (int i = 0; i < changes; ++i) {
                // The remainder needs a list that is not empty; the packet and message headers
                // fill it. Two changes may pick the same byte, and the second can then undo the
                // first.
                const std::size_t at = header[pick() % header.size()];
                // Either branch gives a new value. The shift binds tighter than the xor, so one
                // bit flips; otherwise 1 to 255 is added modulo 256, which cannot come back to the
                // start: 250 + 1 + 9 = 260 becomes 4.
                const auto was = wire[at];
                // A flipped bit, or any other byte.
                wire[at] = static_cast<std::uint8_t>(pick() % 2 != 0 ? was ^ 1u << pick() % 8
                                                                     : was + 1 + pick() % 255);
                what += " byte " + std::to_string(at) + ": " + std::to_string(was) + " -> " +
                        std::to_string(wire[at]) + ';';
            }
        };
        HostilePlc::Shape shape;
        // About one run in eight damages the setup answer; the others damage a read answer.
        if (below(8) == 0) {
            what = "setup:";
            shape.editSetup = [change](std::vector<std::uint8_t>& wire) {
                // A vector of false marks no byte as item data, so the whole setup answer is open
                // to change.
                change(wire, std::vector<bool>(wire.size()));
            };
        } else {
            // One read takes 10 requests at a PDU of 480. A draw of 11 therefore leaves the first
            // read untouched, and it has to come out right.
            const int request = 1 + below(11);
            std::vector<std::size_t> fragments;
            if (below(3) == 0) {
                // The first offset is from 1 to 30 and the second from 31 to 230, so they are in
                // order and never equal.
                fragments = {static_cast<std::size_t>(1 + below(30)),
                             static_cast<std::size_t>(31 + below(200))};
            }
            what = "request " + std::to_string(request) + ", fragments " + std::to_string(fragments.size()) +
                   ':';
            shape.on = Requests::Nth(request);
            shape.mangle = [change, fragments](Reply& r) {
                r.fragmentsAt = fragments;
                r.editWire = change;
            };
        }
        std::optional<LinkError> error;
        std::vector<std::uint8_t> bytes = NotThePattern();
        long wrong = -1;
        {
            HostilePlc plc(shape);
            PlcLink link;
            // A shorter limit than in the other tests, since a damaged header can leave the link
            // waiting and there are 300 runs.
            error = Read(link, plc.Port(), bytes, 100);
            if (!error) {
                wrong = FirstWrongByte(bytes);
            } else if (link.Connected()) {
                // A link that kept its connection must read right from it.
                bytes = NotThePattern();
                // A second failure is accepted here; only a read that claims success with wrong
                // bytes counts against the link.
                if (!Read(link, plc.Port(), bytes, 100)) {
                    wrong = FirstWrongByte(bytes);
                }
            }
        }
        // Counts the runs whose first read failed, whatever the second one gave.
        errors += error ? 1 : 0;
        // Every run with a wrong byte is counted, but only the first five are described, so that a
        // broad failure does not flood the output.
        if (wrong >= 0 && ++failures <= 5) {
            ADD_FAILURE() << "run " << run << ", " << what << " byte " << wrong << " is " << int(bytes[wrong])
                          << ", not " << int(PatternByte(static_cast<std::size_t>(wrong)));
        }
    }
    RecordProperty("errors", errors);
    EXPECT_EQ(failures, 0) << "runs with wrong values, of " << kRuns;
    // The campaign is worth its time only when it breaks some answers.
    EXPECT_GT(errors, kRuns / 4);
}

} // namespace
} // namespace tavrino::live
