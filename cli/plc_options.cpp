#include "plc_options.h"

#include <string>

#include "s7/integers.h"

namespace tavrino::cli {
namespace {

int NumberIn(std::string_view option, std::string_view value, int lowest, int highest)
{
    const std::optional<std::int32_t> number = s7::DecimalAtMost(value, highest);
    if (!number || *number < lowest) {
        throw UsageError(std::string(option) + " must be a number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", got '" + std::string(value) + "'");
    }
    return *number;
}

} // namespace

bool ReadPlcOption(ArgumentReader& args, live::PlcEndpoint& endpoint)
{
    std::string_view value;
    if (args.Value("--rack", value)) {
        endpoint.rack = NumberIn("--rack", value, 0, live::kHighestRack);
    } else if (args.Value("--slot", value)) {
        endpoint.slot = NumberIn("--slot", value, 0, live::kHighestSlot);
    } else if (args.Value("--timeout", value)) {
        endpoint.timeoutMs = NumberIn("--timeout", value, live::kShortestTimeoutMs, live::kLongestTimeoutMs);
    } else {
        return false;
    }
    return true;
}

void ReadPlcOperand(std::string_view operand, live::PlcEndpoint& endpoint)
{
    if (const std::optional<std::string> problem = live::ReadHostAndPort(operand, endpoint)) {
        throw UsageError(*problem);
    }
}

} // namespace tavrino::cli
