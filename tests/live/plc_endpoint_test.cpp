/*
 * Checks how a typed host, with or without a port, becomes an endpoint, and which texts are
 * refused.
 */
#include "live/plc_endpoint.h"

#include <gtest/gtest.h>

namespace tavrino::live {
namespace {

TEST(ReadHostAndPort, TakesAHostWithOrWithoutAPort)
{
    struct Case {
        const char* text;
        const char* host;
        std::uint16_t port;
        const char* name;
    };
    // Without a port the endpoint gets 102, and Name() leaves that port out even when it was
    // typed. 65535 is the highest port taken.
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1", 102, "127.0.0.1"},
                          Case{"127.0.0.1:10102", "127.0.0.1", 10102, "127.0.0.1:10102"},
                          Case{"plc-linie3.local:102", "plc-linie3.local", 102, "plc-linie3.local"},
                          Case{"plc:65535", "plc", 65535, "plc:65535"}}) {
        PlcEndpoint endpoint;
        EXPECT_EQ(ReadHostAndPort(c.text, endpoint), std::nullopt) << c.text;
        EXPECT_EQ(endpoint.host, c.host);
        EXPECT_EQ(endpoint.port, c.port);
        EXPECT_EQ(endpoint.Name(), c.name);
    }
}

TEST(ReadHostAndPort, RefusesWhatNamesNoReachableHost)
{
    for (const char* text : {"", ":102", "plc:", "plc:0", "plc:65536", "plc:99999999999", "plc:1x", "plc:-1",
                             "::1", "[::1]:102", "fe80::1", "plc name", "-plc", "plc;rm", "plc/x", ".plc"}) {
        PlcEndpoint endpoint;
        EXPECT_NE(ReadHostAndPort(text, endpoint), std::nullopt) << text;
        // The host stays empty even where only the port is bad, as in plc:0, so a refused text
        // leaves no half-filled endpoint behind.
        EXPECT_EQ(endpoint.host, "") << text;
    }
}

} // namespace
} // namespace tavrino::live
