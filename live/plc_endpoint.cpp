#include "plc_endpoint.h"

#include <algorithm>

#include "s7/integers.h"

namespace tavrino::live {
namespace {

// Letters, digits, '-' and '.': a host name or a dotted IPv4 address. What
// the resolver is handed is never more than that.
bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// `text` in single quotes, for messages. Built by appending: GCC 12 at -O3
// warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quoted(std::string_view text)
{
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    return quoted;
}

} // namespace

std::string PlcEndpoint::Name() const
{
    return port == kIsoTcpPort ? host : host + ':' + std::to_string(port);
}

std::optional<std::string> ReadHostAndPort(std::string_view text, PlcEndpoint& endpoint)
{
    std::string_view host = text;
    std::uint16_t port = kIsoTcpPort;
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        if (text.find(':') != colon || text.starts_with('[')) {
            return Quoted(text) + " is an IPv6 address; S7 over ISO-on-TCP is reached by IPv4";
        }
        host = text.substr(0, colon);
        const std::string_view digits = text.substr(colon + 1);
        const std::optional<std::int32_t> value = s7::DecimalAtMost(digits, 65535);
        if (!value || *value < 1) {
            return "the port in " + Quoted(text) + " must be a number from 1 to 65535";
        }
        port = static_cast<std::uint16_t>(*value);
    }
    if (host.empty()) {
        return Quoted(text) + " names no host";
    }
    if (host.size() > 253 || !std::all_of(host.begin(), host.end(), IsHostCharacter) || host.front() == '-' ||
        host.front() == '.') {
        return Quoted(host) + " is not a host name or an IPv4 address";
    }
    endpoint.host = std::string(host);
    endpoint.port = port;
    return std::nullopt;
}

} // namespace tavrino::live
