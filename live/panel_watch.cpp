#include "panel_watch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "plc_link.h"

namespace tavrino::live {
namespace {

using std::chrono::steady_clock;

// The polls that give the rate: those of the last two seconds, or of the
// last two intervals when these are longer.
steady_clock::duration RateWindow(std::chrono::milliseconds interval)
{
    return std::max<steady_clock::duration>(std::chrono::seconds(2), 2 * interval);
}

// After a good read: a State event for each entry that is set when there
// was no read before, else a Change event for each entry whose value
// differs from `previous`.
void AppendValueEvents(std::vector<WatchEvent>& events, const std::vector<LiveEntry>& entries,
                       const std::vector<std::uint8_t>& previous, const std::vector<std::uint8_t>& bytes)
{
    if (previous.empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (IsSet(bytes, entries[i].bits)) {
                events.push_back({.kind = WatchEventKind::State,
                                  .entry = i,
                                  .newValue = ValueText(bytes, entries[i].bits)});
            }
        }
        return;
    }
    if (previous == bytes) {
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!SameValue(previous, bytes, entries[i].bits)) {
            events.push_back({.kind = WatchEventKind::Change,
                              .entry = i,
                              .oldValue = ValueText(previous, entries[i].bits),
                              .newValue = ValueText(bytes, entries[i].bits)});
        }
    }
}

} // namespace

PanelWatch::PanelWatch(PlcEndpoint endpoint, std::chrono::milliseconds interval, Sink sink)
    : PanelWatch(std::move(endpoint), interval, std::move(sink), LiveEntries(true), {})
{}

PanelWatch::PanelWatch(PlcEndpoint endpoint, std::chrono::milliseconds interval, Sink sink,
                       std::vector<ByteRun> runs)
    : PanelWatch(std::move(endpoint), interval, std::move(sink), {}, Joined(std::move(runs)))
{}

PanelWatch::PanelWatch(PlcEndpoint endpoint, std::chrono::milliseconds interval, Sink sink,
                       std::vector<LiveEntry> entries, std::vector<ByteRun> runs)
    : endpoint_(std::move(endpoint)), interval_(interval), sink_(std::move(sink)),
      entries_(std::move(entries)), runs_(entries_.empty() ? std::move(runs) : EntryRuns(entries_)),
      thread_([this] { Run(); })
{}

PanelWatch::~PanelWatch()
{
    Stop();
}

void PanelWatch::RequestStop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void PanelWatch::Stop()
{
    RequestStop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

WatchStatus PanelWatch::Status() const
{
    const std::lock_guard lock(mutex_);
    WatchStatus status = status_;
    status.pollsPerSecond = 0;
    if (status.connected && recentPolls_.size() >= 2 &&
        steady_clock::now() - recentPolls_.back() < RateWindow(interval_)) {
        const std::chrono::duration<double> span = recentPolls_.back() - recentPolls_.front();
        if (span.count() > 0) {
            status.pollsPerSecond = static_cast<double>(recentPolls_.size() - 1) / span.count();
        }
    }
    return status;
}

WatchImage PanelWatch::Latest() const
{
    const std::lock_guard lock(mutex_);
    return {latest_, latestRuns_};
}

void PanelWatch::SetRuns(std::vector<ByteRun> runs)
{
    std::vector<ByteRun> joined = Joined(std::move(runs));
    const std::lock_guard lock(mutex_);
    runs_ = std::move(joined);
}

bool PanelWatch::Stopping() const
{
    const std::lock_guard lock(mutex_);
    return stopping_;
}

bool PanelWatch::WaitUntil(steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    return !wake_.wait_until(lock, deadline, [this] { return stopping_; });
}

void PanelWatch::Report(WatchBatch batch) const
{
    if (!batch.events.empty() && sink_) {
        sink_(std::move(batch));
    }
}

void PanelWatch::Run()
{
    PlcLink link;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(PanelBlockBytes()));
    std::vector<std::uint8_t> previous; // as last read, kept over a loss; empty before the first read
    std::vector<ByteRun> previousRuns;  // what `previous` holds
    std::vector<ByteRun> runs;
    bool away = true;     // no read since the start or since the last loss
    std::string reported; // the reason last reported while away
    std::chrono::milliseconds pause = kFirstPause;
    steady_clock::time_point next = steady_clock::now();
    for (;;) {
        std::optional<LinkError> error;
        if (!link.Connected()) {
            error = link.Connect(endpoint_);
        }
        if (!error) {
            {
                const std::lock_guard lock(mutex_);
                runs = runs_;
            }
            // A stop is not held up by the requests still to come.
            error = link.ReadRuns(runs, bytes, [this] { return Stopping(); });
        }
        WatchBatch batch{std::chrono::system_clock::now(), {}};
        if (error && error->failure == LinkFailure::Stopped) {
            return;
        }
        if (error) {
            // A PLC that answers but whose DB59 cannot be read is tried
            // again from a new connection, like one that is gone.
            link.Disconnect();
            {
                const std::lock_guard lock(mutex_);
                if (reported.empty()) {
                    ++status_.losses;
                }
                if (away) {
                    ++status_.failedAttempts;
                }
                status_.connected = false;
                status_.pduSize = 0;
                status_.lastReason = error->text;
                recentPolls_.clear();
            }
            // Each attempt that fails for the reason already reported adds
            // nothing to a log; a new reason does.
            if (error->text != reported) {
                batch.events.push_back({.kind = WatchEventKind::Lost, .reason = error->text});
                reported = error->text;
            }
            away = true;
            Report(std::move(batch));
            next = steady_clock::now() + pause;
            pause = std::min(pause * 2, kLongestPause);
        } else {
            if (away) {
                batch.events.push_back({.kind = WatchEventKind::Connected, .pduSize = link.PduSize()});
            }
            if (entries_.empty()) {
                if (!away && (bytes != previous || runs != previousRuns)) {
                    batch.events.push_back({.kind = WatchEventKind::Bytes});
                }
            } else {
                AppendValueEvents(batch.events, entries_, previous, bytes);
            }
            const auto changes = static_cast<std::uint64_t>(
                std::count_if(batch.events.begin(), batch.events.end(),
                              [](const WatchEvent& event) { return event.kind == WatchEventKind::Change; }));
            const steady_clock::time_point now = steady_clock::now();
            {
                const std::lock_guard lock(mutex_);
                status_.connected = true;
                status_.pduSize = link.PduSize();
                ++status_.polls;
                status_.changes += changes;
                status_.failedAttempts = 0;
                latest_ = bytes;
                latestRuns_ = runs;
                recentPolls_.push_back(now);
                while (now - recentPolls_.front() > RateWindow(interval_)) {
                    recentPolls_.pop_front();
                }
            }
            previous = bytes;
            previousRuns = runs;
            away = false;
            reported.clear();
            pause = kFirstPause;
            Report(std::move(batch));
            // A steady rate; a read slower than the interval is followed
            // by the next at once, not by a burst to catch up.
            next = std::max(next + interval_, steady_clock::now());
        }
        if (!WaitUntil(next)) {
            return;
        }
    }
}

} // namespace tavrino::live
