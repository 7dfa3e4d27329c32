// The poller of one PLC: a thread of its own that reads DB59's panel bytes
// at a steady interval and reports what it found, one batch per poll. The
// command line's watch runs one per PLC; the window runs one off its GUI
// thread and reads the status and the latest bytes from there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "panel_image.h"
#include "plc_endpoint.h"
#include "read_plan.h"

namespace tavrino::live {

enum class WatchEventKind {
    Connected, // the PLC was reached and its DB59 read: pduSize
    State,     // after the first connection, an entry that is set (a bit 1, a value not 0): newValue
    Change,    // an entry whose value differs from the last read: oldValue, newValue
    Lost,      // the PLC could not be reached or read: reason
    Bytes,     // a poller without entries: the bytes read differ from the last read
};

// Each member has an initializer, so that an event names only its own
// ({.kind = WatchEventKind::Lost, .reason = ...}).
struct WatchEvent {
    WatchEventKind kind = WatchEventKind::Change;
    std::size_t entry = 0;  // State, Change: the index in LiveEntries(true)
    std::string oldValue{}; // Change: as ValueText writes it
    std::string newValue{}; // State, Change
    int pduSize = 0;        // Connected: the PDU size the PLC agreed to, in bytes
    std::string reason{};   // Lost: LinkError::text
};

// What one poll, or one failed attempt to connect, found: handed over at
// once, so that a consumer on another thread takes a poll's events in one.
struct WatchBatch {
    std::chrono::system_clock::time_point time; // when the read (or the attempt) ended
    std::vector<WatchEvent> events;
};

// DB59's bytes as last read: the whole image, of which only `runs` were
// read (the rest is 0, or what an earlier set of runs read).
struct WatchImage {
    std::vector<std::uint8_t> bytes;
    std::vector<ByteRun> runs;
};

struct WatchStatus {
    bool connected = false;           // the last poll read DB59
    std::uint64_t polls = 0;          // reads of DB59 that succeeded
    std::uint64_t changes = 0;        // Change events
    std::uint64_t losses = 0;         // times the PLC was lost, a first connection that failed included
    std::uint64_t failedAttempts = 0; // attempts to connect that failed since DB59 was last read
    double pollsPerSecond = 0;        // over the last two seconds (or two intervals); 0 while not connected
    int pduSize = 0;                  // while connected
    std::string lastReason;           // why the PLC was last lost; empty while it never was
};

class PanelWatch {
public:
    using Sink = std::function<void(WatchBatch)>;

    // The pauses before the next attempt after a loss or a failed attempt:
    // the first, doubling up to the longest.
    static constexpr std::chrono::milliseconds kFirstPause{500};
    static constexpr std::chrono::milliseconds kLongestPause{5000};

    // Starts polling `endpoint` at once, a read every `interval`, of the
    // bytes of LiveEntries(true), the panel's items and the named areas.
    // `sink` is called on the poller's thread with each batch that holds an
    // event (a poll that found no change calls nothing); it must not call
    // Stop().
    PanelWatch(PlcEndpoint endpoint, std::chrono::milliseconds interval, Sink sink);
    // The same for `runs` only, with a Bytes event for a read that found
    // them changed instead of an event for each entry.
    PanelWatch(PlcEndpoint endpoint, std::chrono::milliseconds interval, Sink sink,
               std::vector<ByteRun> runs);
    // Stop().
    ~PanelWatch();
    PanelWatch(const PanelWatch&) = delete;
    PanelWatch& operator=(const PanelWatch&) = delete;

    // Asks the poller to end and returns: a read in flight ends within the
    // endpoint's timeout, a pause at once.
    void RequestStop();
    // RequestStop() and waits for the poller's end. The sink is not called
    // after it returns.
    void Stop();

    // Thread-safe: the counters and the connection as they are now.
    WatchStatus Status() const;
    // Thread-safe: a copy of DB59's bytes as last read, with the runs read;
    // empty before the first read. Kept while the PLC is away.
    WatchImage Latest() const;
    // Thread-safe: the runs that the next poll reads (a poller without
    // entries).
    void SetRuns(std::vector<ByteRun> runs);

private:
    PanelWatch(PlcEndpoint endpoint, std::chrono::milliseconds interval, Sink sink,
               std::vector<LiveEntry> entries, std::vector<ByteRun> runs);
    void Run();
    bool Stopping() const;
    // Waits until `deadline` or a request to stop; false when stopping.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    void Report(WatchBatch batch) const;

    const PlcEndpoint endpoint_;
    const std::chrono::milliseconds interval_;
    const Sink sink_;
    const std::vector<LiveEntry> entries_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    WatchStatus status_;
    std::vector<std::uint8_t> latest_;
    std::vector<ByteRun> latestRuns_; // what latest_ holds
    std::vector<ByteRun> runs_;       // what the next poll reads
    std::deque<std::chrono::steady_clock::time_point> recentPolls_;

    // Last: it starts polling once everything above is there.
    std::thread thread_;
};

} // namespace tavrino::live
