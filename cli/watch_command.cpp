#include "watch_command.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "arguments.h"
#include "exit_status.h"
#include "live/panel_watch.h"
#include "plc_options.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <condition_variable>
#include <windows.h>
#else
#include <csignal>
#include <pthread.h>
#endif

namespace tavrino::cli {
namespace {

constexpr std::string_view kWatchHelp =
    R"(Polls DB59 of every PLC given, all at once, and writes a row for each
event as it happens, until Ctrl+C or SIGTERM; then it closes the output,
writes a summary on standard error (per PLC its polls, changes and
losses, and the time watched) and exits with 0. Only reads: nothing is
ever written to a PLC. Each poll reads the bytes of DB59 that hold an
item or a named area, several items to a request: 5 requests at a PDU of
480 bytes, 10 at 240. Each request is answered at one point of the PLC's
cycle, but a poll's values are not one instant of the PLC. An answer that
does not match its request is a lost row with what was wrong, and the PLC
is connected again: no value of it is taken. A PLC is named
NAME in the rows, else HOST[:PORT]; no two may share a name. The PLC
options apply to every PLC.
Columns: time (local, ISO 8601 with milliseconds and the UTC offset),
plc, event, address, screen, item, meaning, old, new. Events:
  connected  the PLC was reached and DB59 read; meaning: the PDU size
  state      after the first connection, each item or named area that
             is set (a bit 1, a value not 0), with its value in new
  change     a value that differs from the poll before: old and new
  lost       the PLC could not be reached or read; meaning: the reason
A PLC that is lost, or not reached at first, is tried again after 0.5 s
and then after pauses that double up to 5 s, for as long as watch runs;
another lost row comes only when the reason changes. Once it is read
again, change rows give every value that differs from before the loss.
Exit status 1 when the output can no longer be written.
--interval MS  the time from one poll to the next, at least 10 ms
               (default 500)
--excel        CSV for a spreadsheet: UTF-8 with a byte-order mark, ';'
               between cells, CRLF line ends
)";

constexpr std::array<std::string_view, 9> kColumns{"time", "plc",     "event", "address", "screen",
                                                   "item", "meaning", "old",   "new"};

constexpr int kShortestIntervalMs = 10;
constexpr int kLongestIntervalMs = 3'600'000;
// How long a request to stop or a failed output may wait to be noticed.
constexpr std::chrono::milliseconds kStopCheck{100};

WatchedPlc ReadWatchedPlc(std::string_view operand)
{
    WatchedPlc plc;
    std::string_view host = operand;
    // A host holds no '=', so the first one ends the name.
    if (const std::size_t equals = operand.find('='); equals != std::string_view::npos) {
        if (equals == 0) {
            throw UsageError("'" + std::string(operand) + "' has no NAME before '='");
        }
        plc.name = std::string(operand.substr(0, equals));
        host = operand.substr(equals + 1);
    }
    ReadPlcOperand(host, plc.endpoint);
    if (plc.name.empty()) {
        plc.name = plc.endpoint.Name();
    }
    return plc;
}

// 2026-12-17T01:02:03.456+01:00. The offset is the difference between the
// local and the UTC calendar time of the same instant, which needs neither
// tm_gmtoff nor strftime's %z (the Windows runtime writes a zone name).
std::string LocalTimeText(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto whole = floor<seconds>(time);
    const auto millis = static_cast<int>(duration_cast<milliseconds>(time - whole).count());
    const std::time_t t = system_clock::to_time_t(whole);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &t);
    gmtime_s(&utc, &t);
#else
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
#endif
    const auto secondsOf = [](const std::tm& tm) {
        const sys_days day = year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday;
        return day.time_since_epoch() + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
    };
    const auto offset = duration_cast<minutes>(secondsOf(local) - secondsOf(utc)).count();
    const auto magnitude = static_cast<int>(offset < 0 ? -offset : offset);
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, millis, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text.data();
}

std::string_view EventName(live::WatchEventKind kind)
{
    switch (kind) {
    case live::WatchEventKind::Connected:
        return "connected";
    case live::WatchEventKind::State:
        return "state";
    case live::WatchEventKind::Change:
        return "change";
    case live::WatchEventKind::Lost:
        return "lost";
    case live::WatchEventKind::Bytes:
        // Only a poller without entries reports it; watch's have entries.
        break;
    }
    return {};
}

// The rows of every PLC through one writer: a batch is written whole and
// flushed under the lock, so that the rows of two PLCs never interleave
// and each poll's rows are out as soon as it ended.
class WatchOutput {
public:
    WatchOutput(std::ostream& out, OutputFormat format, std::span<const live::LiveEntry> entries)
        : writer_(out, format, kColumns), entries_(entries)
    {
        // The header at once, so that a reader knows the columns before the
        // first event.
        FlushLocked();
    }

    void Write(std::string_view plc, const live::WatchBatch& batch)
    {
        const std::lock_guard lock(mutex_);
        if (failed_) {
            return;
        }
        const std::string time = LocalTimeText(batch.time);
        for (const live::WatchEvent& event : batch.events) {
            writer_.Text(time);
            writer_.Text(plc);
            writer_.Text(EventName(event.kind));
            if (event.kind == live::WatchEventKind::Connected || event.kind == live::WatchEventKind::Lost) {
                writer_.Null();
                writer_.Null();
                writer_.Null();
                writer_.Text(event.kind == live::WatchEventKind::Lost
                                 ? event.reason
                                 : "PDU " + std::to_string(event.pduSize) + " bytes");
                writer_.Null();
                writer_.Null();
            } else {
                const live::LiveEntry& entry = entries_[event.entry];
                writer_.Text(entry.address);
                writer_.Text(entry.screen);
                writer_.Text(entry.item);
                writer_.Text(entry.meaning);
                if (event.kind == live::WatchEventKind::Change) {
                    Value(entry, event.oldValue);
                } else {
                    writer_.Null();
                }
                Value(entry, event.newValue);
            }
            writer_.EndRow();
        }
        FlushLocked();
    }

    bool Failed() const
    {
        const std::lock_guard lock(mutex_);
        return failed_;
    }

    // Closes the document; false when the output failed, now or before.
    bool End()
    {
        const std::lock_guard lock(mutex_);
        if (!failed_) {
            writer_.EndDocument();
            FlushLocked();
        }
        return !failed_;
    }

private:
    // A JSON number where the value is one, as read writes it; an area's
    // bytes are text.
    void Value(const live::LiveEntry& entry, const std::string& text)
    {
        std::uint32_t number = 0;
        if (live::HasNumericValue(entry.bits) &&
            std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc{}) {
            writer_.Number(number);
        } else {
            writer_.Text(text);
        }
    }

    void FlushLocked()
    {
        if (!writer_.Flush()) {
            failed_ = true;
        }
    }

    mutable std::mutex mutex_;
    RecordWriter writer_;
    std::span<const live::LiveEntry> entries_;
    bool failed_ = false;
};

std::string Counted(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

// "12.5 s" below a minute, "3 min 07 s", "2 h 05 min 09 s".
std::string DurationText(std::chrono::steady_clock::duration duration)
{
    const auto tenths =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::deci>>(duration).count();
    if (tenths < 600) {
        return std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10) + " s";
    }
    const std::int64_t seconds = tenths / 10;
    const std::int64_t hours = seconds / 3600;
    const auto twoDigits = [](std::int64_t value) {
        std::string digits(value < 10 ? "0" : "");
        return digits += std::to_string(value);
    };
    const std::string minutes = hours > 0 ? std::to_string(hours) + " h " + twoDigits(seconds / 60 % 60)
                                          : std::to_string(seconds / 60);
    return minutes + " min " + twoDigits(seconds % 60) + " s";
}

void WriteSummary(std::ostream& err, const WatchRequest& request, std::span<const live::WatchStatus> statuses,
                  std::chrono::steady_clock::duration watched)
{
    err << kProgram << ": watched " << Counted(request.plcs.size(), "PLC", "PLCs") << " for "
        << DurationText(watched) << ".\n";
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        err << kProgram << ": " << request.plcs[i].name << ": " << Counted(statuses[i].polls, "poll", "polls")
            << ", " << Counted(statuses[i].changes, "change", "changes") << ", "
            << Counted(statuses[i].losses, "loss", "losses") << ".\n";
    }
    err.flush();
}

#ifdef _WIN32
// Ctrl+C reaches a console program through a handler that Windows calls on
// a thread of its own and that takes nothing to find the command by: the
// flag it sets is a function-local static, which nothing else touches.
struct ConsoleStop {
    std::mutex mutex;
    std::condition_variable pressed;
    bool stop = false;
};

ConsoleStop& TheConsoleStop()
{
    static ConsoleStop stop;
    return stop;
}

BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    ConsoleStop& stop = TheConsoleStop();
    {
        const std::lock_guard lock(stop.mutex);
        stop.stop = true;
    }
    stop.pressed.notify_all();
    return TRUE;
}

class StopSignals {
public:
    StopSignals()
    {
        SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    }
    ~StopSignals()
    {
        SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Wait(std::chrono::milliseconds time)
    {
        ConsoleStop& stop = TheConsoleStop();
        std::unique_lock lock(stop.mutex);
        return stop.pressed.wait_for(lock, time, [&stop] { return stop.stop; });
    }
};
#else
// SIGINT and SIGTERM are taken by sigtimedwait in the command's thread, not
// by a handler, so that nothing is shared with one. They are blocked before
// the pollers start, which inherit the mask and so never take them. SIGPIPE
// is blocked as well: a write to a closed pipe then fails, and watch says
// so, instead of the process ending without a word.
class StopSignals {
public:
    StopSignals()
    {
        sigemptyset(&stop_);
        sigaddset(&stop_, SIGINT);
        sigaddset(&stop_, SIGTERM);
        blocked_ = stop_;
        sigaddset(&blocked_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &blocked_, &previous_);
    }
    // What is still pending (a second Ctrl+C, the SIGPIPE of the last
    // write) is taken before the mask is restored, so that it cannot end
    // the process after all.
    ~StopSignals()
    {
        const timespec now{};
        while (sigtimedwait(&blocked_, nullptr, &now) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Wait(std::chrono::milliseconds time)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
        const timespec wait{static_cast<std::time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(time - seconds).count())};
        return sigtimedwait(&stop_, nullptr, &wait) > 0;
    }

private:
    sigset_t stop_{};
    sigset_t blocked_{};
    sigset_t previous_{};
};
#endif

int RunWatch(std::span<const std::string_view> arguments, std::istream& /*in*/, std::ostream& out,
             std::ostream& err)
{
    const WatchRequest request = ReadWatchRequest(arguments);
    StopSignals signals;
    return WatchPlcs(request, out, err,
                     [&signals](std::chrono::milliseconds time) { return signals.Wait(time); });
}

} // namespace

WatchRequest ReadWatchRequest(std::span<const std::string_view> arguments)
{
    WatchRequest request;
    TableFormatOption format;
    live::PlcEndpoint shared; // --rack, --slot and --timeout, for every PLC
    ArgumentReader args(arguments);
    while (!args.AtEnd()) {
        const std::string_view argument = args.Next();
        std::string_view value;
        if (args.EndsOptions() || format.Read(args) || ReadPlcOption(args, shared)) {
            continue;
        }
        if (args.Value("--interval", value)) {
            request.interval = std::chrono::milliseconds(
                OptionNumber("--interval", value, kShortestIntervalMs, kLongestIntervalMs));
        } else if (args.IsOptionHere()) {
            throw UsageError("unknown option '" + std::string(argument) + "' for watch");
        } else {
            request.plcs.push_back(ReadWatchedPlc(argument));
        }
    }
    if (request.plcs.empty()) {
        throw UsageError("watch needs at least one PLC's [NAME=]HOST[:PORT]");
    }
    for (auto plc = request.plcs.begin(); plc != request.plcs.end(); ++plc) {
        plc->endpoint.rack = shared.rack;
        plc->endpoint.slot = shared.slot;
        plc->endpoint.timeoutMs = shared.timeoutMs;
        for (auto other = request.plcs.begin(); other != plc; ++other) {
            if (other->name == plc->name) {
                throw UsageError("two PLCs are named '" + plc->name + "'; give each its own NAME=");
            }
        }
    }
    request.format = format.Format(OutputFormat::Csv);
    return request;
}

int WatchPlcs(const WatchRequest& request, std::ostream& out, std::ostream& err,
              const StopRequest& stopRequested)
{
    // What the events' indexes point into, the same for every poller.
    const std::vector<live::LiveEntry> entries = live::LiveEntries(true);
    WatchOutput output(out, request.format, entries);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<live::PanelWatch>> watches;
    for (const WatchedPlc& plc : request.plcs) {
        watches.push_back(std::make_unique<live::PanelWatch>(
            plc.endpoint, request.interval,
            [&output, &name = plc.name](live::WatchBatch batch) { output.Write(name, batch); }));
    }
    while (!output.Failed() && !stopRequested(kStopCheck)) {
    }
    // All are asked first, so that their reads in flight end together.
    for (const auto& watch : watches) {
        watch->RequestStop();
    }
    std::vector<live::WatchStatus> statuses;
    for (const auto& watch : watches) {
        watch->Stop();
        statuses.push_back(watch->Status());
    }
    const auto watched = std::chrono::steady_clock::now() - start;
    const bool written = output.End();
    if (!written) {
        ReportUnwrittenOutput(err);
    }
    WriteSummary(err, request, statuses, watched);
    return written ? kExitOk : kExitRejected;
}

const Command kWatchCommand{
    "watch",
    "[NAME=]HOST[:PORT]... [--interval MS] [--rack N] [--slot N] [--timeout MS] [--format csv|tsv|json] "
    "[--excel]",
    "Poll DB59 of one or more running PLCs and print a row for each change as it happens",
    kWatchHelp,
    RunWatch,
};

} // namespace tavrino::cli
