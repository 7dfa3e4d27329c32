// The exit statuses of tavrino-cli, apart from the dispatcher, so that a
// command names them without depending on the command line that runs it.
#pragma once

namespace tavrino::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 1; // an address was rejected, or output failed
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPlcUnreadable = 3; // read: the PLC could not be read (watch tries again)

} // namespace tavrino::cli
