#include "start_options.h"

#include <string>

#include "s7/integers.h"

namespace tavrino {

StartOptions ReadStartOptions(std::span<const std::string_view> arguments)
{
    StartOptions options;
    live::PlcEndpoint endpoint;
    bool rackOrSlot = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::string_view value;
        // --name VALUE or --name=VALUE.
        const auto takes = [&](std::string_view name) {
            if (argument == name) {
                if (i + 1 >= arguments.size()) {
                    throw StartError("option " + std::string(name) + " needs a value");
                }
                value = arguments[++i];
                return true;
            }
            if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
                value = argument.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        const auto number = [&](std::string_view name, int highest) {
            const std::optional<std::int32_t> read = s7::DecimalAtMost(value, highest);
            if (!read) {
                throw StartError(std::string(name) + " must be a number from 0 to " +
                                 std::to_string(highest) + ", got '" + std::string(value) + "'");
            }
            rackOrSlot = true;
            return *read;
        };
        if (takes("--connect")) {
            if (const std::optional<std::string> problem = live::ReadHostAndPort(value, endpoint)) {
                throw StartError(*problem);
            }
            options.connect = endpoint;
        } else if (takes("--rack")) {
            endpoint.rack = number("--rack", live::kHighestRack);
        } else if (takes("--slot")) {
            endpoint.slot = number("--slot", live::kHighestSlot);
        } else {
            throw StartError("unknown argument '" + std::string(argument) + "'");
        }
    }
    if (options.connect) {
        options.connect->rack = endpoint.rack;
        options.connect->slot = endpoint.slot;
    } else if (rackOrSlot) {
        throw StartError("--rack and --slot go with --connect");
    }
    return options;
}

} // namespace tavrino
