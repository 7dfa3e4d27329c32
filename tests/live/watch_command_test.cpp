/*
 * Runs the watch command on its own thread against local PLCs while the test changes their bytes
 * and reads the output as it grows. RunningWatch ties this together: it parses the arguments,
 * starts WatchPlcs with a SharedText stream and a stoppable wait, and offers polling waits on the
 * rows written so far. A test waits for the rows it needs, calls Stop, which joins the thread, and
 * only then looks at the exit status and the error text. Bad command lines and option parsing are
 * checked without a running watch.
 */
#include "cli/watch_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/exit_status.h"
#include "live_test_support.h"
#include "run_command_line.h"
#include "test_plc.h"

namespace tavrino::cli {
namespace {

using namespace std::chrono_literals;
using testing::Eventually;
using testing::TestPlc;

std::string Loopback(std::uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// What the pollers write, read by the test while they write; with a
// capacity, a disk that is full after that many bytes.
class SharedText : public std::streambuf {
public:
    // The default, npos, is the largest size_t and so means no limit.
    explicit SharedText(std::size_t capacity = std::string::npos) : capacity_(capacity) {}

    std::string Text() const
    {
        // Returns a copy taken under the lock; the text may end in the middle of a row that is
        // still being written.
        const std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        const std::lock_guard lock(mutex_);
        // The min keeps the unsigned subtraction from wrapping round to a huge room when the text
        // has reached the capacity.
        const std::size_t room = capacity_ - std::min(capacity_, text_.size());
        const std::size_t taken = std::min(room, static_cast<std::size_t>(count));
        text_.append(data, taken);
        // A count smaller than the one asked for makes the ostream set its badbit, which is how a
        // writer learns that the disk is full. With 70 of 100 bytes used, a write of 50 takes 30
        // and fails.
        return static_cast<std::streamsize>(taken);
    }
    // The buffer has no put area, so single characters arrive here one by one. The lock is left to
    // xsputn, because the mutex is not recursive and taking it here as well would deadlock.
    int_type overflow(int_type c) override
    {
        const char byte = traits_type::to_char_type(c);
        return c == traits_type::eof() || xsputn(&byte, 1) == 1 ? traits_type::not_eof(c)
                                                                : traits_type::eof();
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::size_t capacity_;
};

// WatchPlcs on a thread of its own, until Stop().
class RunningWatch {
public:
    // The arguments start after the command name, unlike those for RunWith, which begin with
    // "watch". They are parsed on the test's thread before the new thread starts.
    explicit RunningWatch(std::vector<std::string_view> arguments, std::size_t capacity = std::string::npos)
        : request_(ReadWatchRequest(arguments)), text_(capacity), out_(&text_), thread_([this] {
              status_ = WatchPlcs(request_, out_, err_, [this](std::chrono::milliseconds time) {
                  std::unique_lock lock(mutex_);
                  // Gives true as soon as a stop is asked for and false when the time runs out.
                  // The predicate is looked at before sleeping, so a stop asked for earlier ends
                  // the wait at once.
                  return stop_.wait_for(lock, time, [this] { return stopping_; });
              });
              // Set after status_, so whoever sees ended_ true knows that WatchPlcs has returned.
              ended_ = true;
          })
    {}
    // A failed ASSERT leaves the test early. Stopping here joins the thread, as destroying a
    // joinable std::thread would end the whole program.
    ~RunningWatch()
    {
        Stop();
    }

    // The rows so far, split into lines and cells (TSV).
    std::vector<std::vector<std::string>> Rows() const
    {
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(text_.Text());
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string>& cells = rows.emplace_back();
            std::istringstream fields(line);
            std::string cell;
            while (std::getline(fields, cell, '\t')) {
                cells.push_back(cell);
            }
            // getline yields no field after a final tab: "a\tb\t" gives two cells, and the empty
            // third is added here. Without it, rows with an empty last column, such as connected
            // and lost, would come out one cell short.
            if (line.ends_with('\t')) {
                cells.emplace_back();
            }
        }
        return rows;
    }

    // Waits, for at most 10 s, until `count` rows match `row`.
    bool WaitForRows(std::size_t count, const std::function<bool(const std::vector<std::string>&)>& row) const
    {
        return Eventually([&] {
            const auto rows = Rows();
            // Each try counts over a fresh copy of the output. Rows are only ever appended, so a
            // count once reached stays reached.
            return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), row)) >= count;
        });
    }
    // Waits, for at most 10 s, until the output holds `text`.
    bool WaitForText(std::string_view text) const
    {
        return Eventually([&] { return Out().find(text) != std::string::npos; });
    }
    // Waits, for at most 10 s, for the command to end by itself.
    bool WaitForItsEnd() const
    {
        return Eventually([this] { return ended_.load(); });
    }

    // Asks it to stop, as a signal would; returns its exit status.
    int Stop()
    {
        {
            // The flag changes under the mutex so that the notice cannot fall between the waiting
            // thread's check of stopping_ and its going to sleep, where it would be missed.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        // A test calls Stop and the destructor calls it again; the second call finds nothing to
        // join and returns the same status.
        if (thread_.joinable()) {
            thread_.join();
        }
        return status_;
    }

    std::string Out() const
    {
        return text_.Text();
    }
    // After Stop().
    std::string Err() const
    {
        // err_ has no lock, unlike the output, so it may be read only once the thread has been
        // joined.
        return err_.str();
    }

private:
    WatchRequest request_;
    SharedText text_;
    // Holds a pointer to text_, which must therefore be declared before it.
    std::ostream out_;
    std::ostringstream err_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    // Written by the watch thread without a lock; Stop reads it after the join, which makes that
    // sound.
    int status_ = -1;
    std::atomic<bool> ended_ = false;
    // Must stay the last member: members are built in the order of declaration, and the thread
    // uses all the others as soon as it starts.
    std::thread thread_;
};

// Local time with milliseconds and a numeric offset; a trailing Z for UTC would not match.
const std::regex kTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");

TEST(WatchCommand, WatchesSeveralPlcsAtOnceEachUnderItsName)
{
    TestPlc press({.pattern = false});
    TestPlc other({.pattern = false});
    // Set before the watch starts, so it has to come out as a state row and not as a change.
    press.SetBit(88, 5, true);
    const std::uint16_t refused = testing::FreeLoopbackPort();
    const std::string pressHost = "press=" + Loopback(press.Port());
    const std::string otherHost = Loopback(other.Port());
    const std::string spareHost = "spare=" + Loopback(refused);
    RunningWatch watch(
        {pressHost, otherHost, spareHost, "--interval", "10", "--timeout", "300", "--format", "tsv"});
    const auto event = [](std::string_view name) {
        // The column after time and plc holds the event. The size check is needed because a copy
        // of the output can end in the middle of a row.
        return [name](const std::vector<std::string>& row) { return row.size() > 2 && row[2] == name; };
    };
    // A change is a difference from an earlier poll, so the next bit is set only after both PLCs
    // have reported their connection.
    ASSERT_TRUE(watch.WaitForRows(2, event("connected"))) << watch.Out();
    other.SetBit(130, 0, true);
    ASSERT_TRUE(watch.WaitForRows(1, event("change"))) << watch.Out();
    ASSERT_TRUE(watch.WaitForRows(1, event("lost"))) << watch.Out();
    EXPECT_EQ(watch.Stop(), kExitOk);

    std::vector<std::vector<std::string>> rows = watch.Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"time", "plc", "event", "address", "screen", "item",
                                                      "meaning", "old", "new"}));
    rows.erase(rows.begin());
    std::map<std::string, std::vector<std::vector<std::string>>> byPlc;
    for (std::vector<std::string>& row : rows) {
        ASSERT_EQ(row.size(), 9u);
        EXPECT_TRUE(std::regex_match(row[0], kTime)) << row[0];
        // The time differs on every run, so it is dropped once its form has been checked. This
        // moves the plc name to cell 0 and the event to cell 1, which the next line and the checks
        // below rely on.
        row.erase(row.begin());
        byPlc[row[0]].push_back(row);
    }
    ASSERT_EQ(byPlc.size(), 3u) << watch.Out();
    const std::vector<std::vector<std::string>>& pressRows = byPlc["press"];
    ASSERT_EQ(pressRows.size(), 2u) << watch.Out();
    // The PDU size is agreed between client and server, so its text is matched by form here and
    // then put into the expected row as it came.
    EXPECT_TRUE(std::regex_match(pressRows[0][5], std::regex("PDU [1-9][0-9]* bytes"))) << pressRows[0][5];
    EXPECT_EQ(pressRows[0],
              (std::vector<std::string>{"press", "connected", "", "", "", pressRows[0][5], "", ""}));
    // A state row has an empty old value, since nothing was known before the first poll. Bits that
    // are 0 bring no row, which is why this PLC has just two.
    EXPECT_EQ(pressRows[1], (std::vector<std::string>{"press", "state", "DB59.DBX88.5", "", "HBF_Stoerung",
                                                      "HBF-Statusanzeige: Störung", "", "1"}));
    // Given without NAME=, this PLC goes by its host and port.
    const std::vector<std::vector<std::string>>& otherRows = byPlc[otherHost];
    ASSERT_EQ(otherRows.size(), 2u) << watch.Out();
    EXPECT_EQ(otherRows[0][1], "connected");
    EXPECT_EQ(otherRows[1], (std::vector<std::string>{otherHost, "change", "DB59.DBX130.0", "Einrichtbild 1",
                                                      "Gruppe 1 / Bewegung 1 / Endlage -",
                                                      "Einrichtbild1 -> Endlagen", "0", "1"}));
    // The refused PLC has exactly one lost row and no connected row before it.
    EXPECT_EQ(byPlc["spare"],
              (std::vector<std::vector<std::string>>{
                  {"spare", "lost", "", "", "",
                   "connection refused by " + Loopback(refused) + " (no S7 server listens on that port)", "",
                   ""}}));

    // Poll counts and the duration depend on timing and are matched loosely; changes and losses
    // are exact. The state row of press does not count as a change, and the singular forms "1
    // change" and "1 loss" are checked too.
    const std::regex summary("tavrino-cli: watched 3 PLCs for [0-9]+\\.[0-9] s\\.\n"
                             "tavrino-cli: press: [1-9][0-9]* polls, 0 changes, 0 losses\\.\n"
                             "tavrino-cli: " +
                             otherHost +
                             ": [1-9][0-9]* polls, 1 change, 0 losses\\.\n"
                             "tavrino-cli: spare: 0 polls, 0 changes, 1 loss\\.\n");
    EXPECT_TRUE(std::regex_match(watch.Err(), summary)) << watch.Err();
}

TEST(WatchCommand, ClosesTheJsonArrayWithTheValuesAsReadWritesThem)
{
    TestPlc plc({.pattern = false});
    plc.Change([](std::span<std::uint8_t> bytes) {
        // Big-endian, so the word reads 0x1234 = 4660 and appears in the JSON as a number.
        bytes[79] = 0x12; // the setup-line word
        bytes[80] = 0x34;
        bytes[94] = 0x9C; // Erstfehler, 32 bytes
    });
    RunningWatch watch({Loopback(plc.Port()), "--interval=10", "--format", "json"});
    EXPECT_TRUE(watch.WaitForText("\"event\": \"state\"")) << watch.Out();
    EXPECT_EQ(watch.Stop(), kExitOk);
    const std::string out = watch.Out();
    EXPECT_TRUE(out.starts_with("[\n  {\"time\": \"")) << out;
    // Fields that do not apply to an event are null in JSON, where TSV leaves the cell empty.
    EXPECT_NE(out.find("\"event\": \"connected\", \"address\": null, \"screen\": null, \"item\": null, "
                       "\"meaning\": \"PDU "),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("\"address\": \"DB59.DBW79\", \"screen\": \"Einrichtzeile\", \"item\": \"Einrichtzeile "
                 "BCD-codiert\", \"meaning\": \"Einrichtzeile BCD-codiert (DB59.DBW79)\", \"old\": null, "
                 "\"new\": 4660}"),
        std::string::npos)
        << out;
    // An area without a screen has an empty string here, not the null of a connected row.
    EXPECT_NE(
        out.find("\"address\": \"P#DB59.DBX94.0 BYTE 32\", \"screen\": \"\", \"item\": \"Erstfehler\", "),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("\"new\": \"9C 00 00 "), std::string::npos) << out;
    // The closing bracket can be expected because Stop has joined the thread, so WatchPlcs has
    // finished its output.
    EXPECT_TRUE(out.ends_with("}\n]\n")) << out;
}

TEST(WatchCommand, OutputThatCannotBeWrittenEndsWatchWithStatus1)
{
    TestPlc plc({.pattern = false});
    // The header takes 52 bytes with its line end, which leaves 48. The time of the connected row
    // alone takes 29, and with the name, event and PDU text the row no longer fits.
    plc.SetBit(88, 5, true);
    // Room for the header and less than the rows of the first poll.
    RunningWatch watch({"p=" + Loopback(plc.Port()), "--interval", "10"}, 100);
    // Waiting before Stop is called shows that the failed write ended the command. Stop then
    // merely joins the thread and hands back the status.
    EXPECT_TRUE(watch.WaitForItsEnd());
    EXPECT_EQ(watch.Stop(), kExitRejected);
    EXPECT_TRUE(watch.Out().starts_with("time,plc,event,address,screen,item,meaning,old,new\r\n"))
        << watch.Out();
    EXPECT_TRUE(watch.Err().starts_with("tavrino-cli: error: could not write the output.\n"
                                        "tavrino-cli: watched 1 PLC for "))
        << watch.Err();
    // The poller went on until watch noticed.
    EXPECT_TRUE(
        std::regex_search(watch.Err(), std::regex("\ntavrino-cli: p: [1-9][0-9]* polls?, 0 changes, 0 "
                                                  "losses\\.\n$")))
        << watch.Err();
}

TEST(WatchCommand, RefusesABadCommandLineWithoutConnecting)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::string message;
    };
    // A name is the text before '=', or else the address as printed in the message: plc1 and
    // plc1:102 clash because 102 is the usual S7 port and is left out of the name, while 1102
    // stays in it.
    for (const Case& c : {
             Case{{"watch"}, "watch needs at least one PLC's [NAME=]HOST[:PORT]"},
             Case{{"watch", "--interval", "100"}, "watch needs at least one PLC's [NAME=]HOST[:PORT]"},
             Case{{"watch", "plc", "--interval", "9"},
                  "--interval must be a number from 10 to 3600000, got '9'"},
             Case{{"watch", "plc", "--interval=ten"},
                  "--interval must be a number from 10 to 3600000, got 'ten'"},
             Case{{"watch", "plc", "--interval"}, "option --interval needs a value"},
             Case{{"watch", "a=plc1", "b=plc2", "a=plc3"}, "two PLCs are named 'a'; give each its own NAME="},
             Case{{"watch", "plc1", "plc1:102"}, "two PLCs are named 'plc1'; give each its own NAME="},
             Case{{"watch", "127.0.0.1:1102", "127.0.0.1:1102=plc-b"},
                  "two PLCs are named '127.0.0.1:1102'; give each its own NAME="},
             Case{{"watch", "=plc"}, "'=plc' has no NAME before '='"},
             Case{{"watch", "a="}, "'' names no host"},
             Case{{"watch", "a=plc:0"}, "the port in 'plc:0' must be a number from 1 to 65535"},
             Case{{"watch", "plc", "--slot", "32"}, "--slot must be a number from 0 to 31, got '32'"},
             Case{{"watch", "plc", "--excel", "--format", "json"},
                  "--excel writes CSV; it cannot go with --format json"},
             Case{{"watch", "plc", "--all"}, "unknown option '--all' for watch"},
         }) {
        const CommandResult result = RunWith(c.arguments);
        EXPECT_EQ(result.status, kExitUsage) << c.message;
        // Not even the header may be printed when the command line is refused.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "tavrino-cli: error: " + c.message + ".\nTry 'tavrino-cli --help'.\n");
    }
}

TEST(WatchCommand, ThePlcOptionsApplyToEveryPlc)
{
    // The options stand between and after the PLCs on purpose: --slot follows the first and comes
    // before the second, yet both must get it.
    const WatchRequest request = ReadWatchRequest(
        std::vector<std::string_view>{"a=127.0.0.1", "--slot", "1", "plc-b:1102", "--timeout=500"});
    ASSERT_EQ(request.plcs.size(), 2u);
    EXPECT_EQ(request.plcs[1].name, "plc-b:1102");
    for (const WatchedPlc& plc : request.plcs) {
        EXPECT_EQ(plc.endpoint.slot, 1);
        EXPECT_EQ(plc.endpoint.timeoutMs, 500);
        EXPECT_EQ(plc.endpoint.rack, 0);
    }
    // Neither --interval nor --format is on the line, so these two checks, like the one for rack
    // 0, pin the defaults.
    EXPECT_EQ(request.interval, 500ms);
    EXPECT_EQ(request.format, OutputFormat::Csv);
}

} // namespace
} // namespace tavrino::cli
