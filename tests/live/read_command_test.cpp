/*
 * Runs the read command in-process through RunWith against small local PLCs and checks its exit
 * status, standard output and error text. A TestPlc serves known bytes, so an expected value is
 * either computed from the address in the printed row or follows from two bytes set by hand. The
 * failure cases need no hardware either: a missing block, a short block, a peer that never answers
 * and a port without a listener. Command-line mistakes are checked apart, with no PLC started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "pattern_values.h"
#include "run_command_line.h"
#include "test_plc.h"

namespace tavrino::cli {
namespace {

using testing::TestPlc;

std::string Loopback(std::uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}

using testing::PatternValue;
using testing::Split;

TEST(ReadCommand, PrintsEveryItemWithTheValueThePlcHolds)
{
    TestPlc plc;
    const std::string host = Loopback(plc.Port());
    const CommandResult result = RunWith({"read", host, "--format", "tsv"});
    ASSERT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Split(result.out, '\n');
    ASSERT_GT(lines.size(), 1400u);
    EXPECT_EQ(lines.front(), "screen\titem\taddress\tvalue\tmeaning");
    std::size_t rows = 0;
    // The first piece is the header and the last is the empty string after the final newline, so
    // both are left out of the row count.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i], '\t');
        ASSERT_EQ(cells.size(), 5u) << lines[i];
        // The expected value is worked out from the address cell of the same row, so no list of
        // items has to be kept here.
        EXPECT_EQ(cells[3], PatternValue(cells[2])) << lines[i];
        ++rows;
    }
    EXPECT_EQ(lines.back(), "");

    // A bit the PLC sets shows at once; --all adds the named areas.
    plc.SetBit(94, 0, false); // Erstfehler, an area without an item
    // Byte 94 starts as (94 * 7 + 3) mod 256 = 0x95, so clearing bit 0 gives the 94 expected
    // below; byte 95 keeps its pattern value 9C.
    plc.SetBit(88, 5, true);  // HBF-Statusanzeige: Störung
    const CommandResult all = RunWith({"read", host, "--all"});
    ASSERT_EQ(all.status, kExitOk) << all.err;
    EXPECT_NE(all.out.find(",HBF_Stoerung,DB59.DBX88.5,1,HBF-Statusanzeige: Störung\r\n"), std::string::npos);
    EXPECT_NE(all.out.find(",Erstfehler,P#DB59.DBX94.0 BYTE 32,94 9C "), std::string::npos);
    // Both the header and the empty tail count as pieces, so this asks for at least 39 rows more
    // than the plain read printed.
    EXPECT_GT(Split(all.out, '\n').size(), rows + 40);
}

TEST(ReadCommand, WritesJsonNumbersAndCsvForExcel)
{
    TestPlc plc({.pattern = false});
    plc.Change([](std::span<std::uint8_t> bytes) {
        // S7 words are big-endian: 0x12 * 256 + 0x34 = 4660, the number looked for in the JSON.
        // The word starts at the odd byte 79.
        bytes[79] = 0x12; // the setup-line word
        bytes[80] = 0x34;
    });
    const std::string host = Loopback(plc.Port());
    const CommandResult json = RunWith({"read", host, "--format", "json"});
    ASSERT_EQ(json.status, kExitOk) << json.err;
    EXPECT_NE(json.out.find("\"address\": \"DB59.DBW79\", \"value\": 4660, "), std::string::npos);
    EXPECT_TRUE(json.out.ends_with("}\n]\n"));

    const CommandResult excel = RunWith({"read", "--excel", host});
    ASSERT_EQ(excel.status, kExitOk) << excel.err;
    // The first three bytes are the UTF-8 byte order mark, by which Excel recognises the encoding.
    EXPECT_TRUE(excel.out.starts_with("\xEF\xBB\xBFscreen;item;address;value;meaning\r\n"))
        << excel.out.substr(0, 60);
}

TEST(ReadCommand, SaysWhyThePlcCannotBeRead)
{
    TestPlc missing({.hasPanelBlock = false});
    TestPlc shorter({.blockBytes = 2000});
    testing::SilentPeer silent;
    // Taken last, after the other peers hold their ports, so that none of them can be given this
    // one.
    const std::uint16_t refused = testing::FreeLoopbackPort();
    struct Case {
        std::string host;
        std::string message;
    };
    for (const Case& c : {
             Case{Loopback(missing.Port()), "DB59 does not exist in the PLC at " + Loopback(missing.Port())},
             Case{Loopback(shorter.Port()), "DB59 has 2000 bytes but the panel uses 4344"},
             Case{Loopback(silent.Port()), "no answer from " + Loopback(silent.Port()) + " within 200 ms"},
             Case{Loopback(refused),
                  "connection refused by " + Loopback(refused) + " (no S7 server listens on that port)"},
         }) {
        // The 200 ms limit comes back in the silent peer's message, so the two must be changed
        // together.
        const CommandResult result = RunWith({"read", c.host, "--timeout", "200"});
        EXPECT_EQ(result.status, kExitPlcUnreadable) << c.host;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "tavrino-cli: error: " + c.message + ".\n");
    }
}

TEST(ReadCommand, RefusesABadCommandLineWithoutConnecting)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::string message;
    };
    // The numeric cases sit just outside their ranges where possible: rack 8 against 0 to 7, slot
    // 32 against 0 to 31, timeout 9 against a least value of 10.
    for (const Case& c : {
             Case{{"read"}, "read needs the PLC's HOST[:PORT]"},
             Case{{"read", "127.0.0.1:0"}, "the port in '127.0.0.1:0' must be a number from 1 to 65535"},
             Case{{"read", "plc:70000"}, "the port in 'plc:70000' must be a number from 1 to 65535"},
             Case{{"read", "[::1]:102"},
                  "'[::1]:102' is an IPv6 address; S7 over ISO-on-TCP is reached by IPv4"},
             Case{{"read", "plc", "--rack", "8"}, "--rack must be a number from 0 to 7, got '8'"},
             Case{{"read", "plc", "--slot=32"}, "--slot must be a number from 0 to 31, got '32'"},
             Case{{"read", "plc", "--timeout", "9"}, "--timeout must be a number from 10 to 600000, got '9'"},
             Case{{"read", "plc", "--timeout"}, "option --timeout needs a value"},
             Case{{"read", "plc", "other"}, "read takes one PLC, got 'other' as well"},
             Case{{"read", "plc", "--excel", "--format", "tsv"},
                  "--excel writes CSV; it cannot go with --format tsv"},
             Case{{"read", "plc", "--interval", "100"}, "unknown option '--interval' for read"},
         }) {
        const CommandResult result = RunWith(c.arguments);
        EXPECT_EQ(result.status, kExitUsage) << c.message;
        EXPECT_EQ(result.err, "tavrino-cli: error: " + c.message + ".\nTry 'tavrino-cli --help'.\n");
    }
}

} // namespace
} // namespace tavrino::cli
