// The options that read and watch share to reach a PLC: --rack, --slot and
// --timeout, and HOST[:PORT] operands.
#pragma once

#include <string_view>

#include "arguments.h"
#include "live/plc_endpoint.h"

namespace tavrino::cli {

// After ArgumentReader::Next(): true when the argument was --rack, --slot
// or --timeout, now stored in `endpoint`. Throws UsageError for a value
// out of range.
bool ReadPlcOption(ArgumentReader& args, live::PlcEndpoint& endpoint);

// HOST[:PORT] into `endpoint`; throws UsageError when it names no host.
void ReadPlcOperand(std::string_view operand, live::PlcEndpoint& endpoint);

} // namespace tavrino::cli
