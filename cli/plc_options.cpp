/*
 * Fills a PlcEndpoint from command-line arguments, taking the number ranges and the parsing of
 * host and port from the live code.
 */
#include "plc_options.h"

#include <string>

namespace tavrino::cli {

bool ReadPlcOption(ArgumentReader& args, live::PlcEndpoint& endpoint)
{
    std::string_view value;
    if (args.Value("--rack", value)) {
        endpoint.rack = OptionNumber("--rack", value, 0, live::kHighestRack);
    } else if (args.Value("--slot", value)) {
        endpoint.slot = OptionNumber("--slot", value, 0, live::kHighestSlot);
    } else if (args.Value("--timeout", value)) {
        endpoint.timeoutMs =
            OptionNumber("--timeout", value, live::kShortestTimeoutMs, live::kLongestTimeoutMs);
    } else {
        // Nothing has been stored at this point, so the caller can try the argument as another
        // option.
        return false;
    }
    return true;
}

void ReadPlcOperand(std::string_view operand, live::PlcEndpoint& endpoint)
{
    // A returned string is the reason for refusal.
    if (const std::optional<std::string> problem = live::ReadHostAndPort(operand, endpoint)) {
        throw UsageError(*problem);
    }
}

} // namespace tavrino::cli
