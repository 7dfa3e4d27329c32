// watch: DB59 of one or more running PLCs, polled until stopped, one row
// per event as it happens.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "live/plc_endpoint.h"
#include "output.h"

namespace tavrino::cli {

extern const Command kWatchCommand;

struct WatchedPlc {
    std::string name; // NAME, or HOST[:PORT] as PlcEndpoint::Name() writes it
    live::PlcEndpoint endpoint;
};

struct WatchRequest {
    std::vector<WatchedPlc> plcs;
    std::chrono::milliseconds interval{500};
    OutputFormat format = OutputFormat::Csv;
};

// The arguments of watch after its name. Throws UsageError.
WatchRequest ReadWatchRequest(std::span<const std::string_view> arguments);

// Waits at most the given time for a request to stop; true once one came.
using StopRequest = std::function<bool(std::chrono::milliseconds)>;

// Polls every PLC of `request` at once and writes a row for each event to
// `out`, each poll's rows flushed together, until `stopRequested` says so
// or `out` can no longer be written; then closes the output and writes the
// summary to `err`. Returns the exit status: 0, or 1 when the output failed.
int WatchPlcs(const WatchRequest& request, std::ostream& out, std::ostream& err,
              const StopRequest& stopRequested);

} // namespace tavrino::cli
