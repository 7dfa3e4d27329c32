// The window's own command-line options, read after Qt has taken its own
// (-platform, -style...): --connect HOST[:PORT] with --rack and --slot.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "live/plc_endpoint.h"

namespace tavrino {

// A wrong command line, with its message.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StartOptions {
    std::optional<live::PlcEndpoint> connect; // start online with this PLC
};

// `arguments` without the program's name. Throws StartError.
StartOptions ReadStartOptions(std::span<const std::string_view> arguments);

} // namespace tavrino
