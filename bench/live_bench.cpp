// One full read of DB59 from a PLC: tavrino-cli read (connect, read the
// panel's 4344 bytes, disconnect, write the table) against a bare snap7
// client doing the same connect, read and disconnect, on the same test PLC
// on 127.0.0.1. Also one read on a connection that stays open, through
// PlcLink and through snap7 alone. Figures in docs/performance.md.
#include <benchmark/benchmark.h>

#include <snap7.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "live/panel_image.h"
#include "live/plc_link.h"
#include "test_plc.h"

namespace {

using tavrino::testing::TestPlc;

TestPlc& Plc()
{
    static TestPlc plc;
    return plc;
}

std::vector<std::uint8_t> PanelBytes()
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(tavrino::live::PanelBlockBytes()));
}

void ConnectBare(S7Object client)
{
    std::uint16_t port = Plc().Port();
    Cli_SetParam(client, p_u16_RemotePort, &port);
    if (Cli_ConnectTo(client, "127.0.0.1", 0, 2) != 0) {
        throw std::runtime_error("the bare client could not connect");
    }
}

void BareClientFullRead(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = PanelBytes();
    for (auto _ : state) {
        S7Object client = Cli_Create();
        ConnectBare(client);
        if (Cli_DBRead(client, 59, 0, static_cast<int>(bytes.size()), bytes.data()) != 0) {
            state.SkipWithError("read failed");
        }
        Cli_Disconnect(client);
        Cli_Destroy(&client);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BareClientFullRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadCommand(benchmark::State& state)
{
    const std::string host = "127.0.0.1:" + std::to_string(Plc().Port());
    const std::vector<std::string_view> arguments{"read", host};
    std::size_t written = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        if (tavrino::cli::RunCommandLine(arguments, in, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
        }
        written = out.str().size();
    }
    state.counters["bytes_written"] = static_cast<double>(written);
}
BENCHMARK(ReadCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareClientReadConnected(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = PanelBytes();
    S7Object client = Cli_Create();
    ConnectBare(client);
    for (auto _ : state) {
        if (Cli_DBRead(client, 59, 0, static_cast<int>(bytes.size()), bytes.data()) != 0) {
            state.SkipWithError("read failed");
        }
    }
    Cli_Disconnect(client);
    Cli_Destroy(&client);
}
BENCHMARK(BareClientReadConnected)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlcLinkReadConnected(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = PanelBytes();
    tavrino::live::PlcLink link;
    tavrino::live::PlcEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = Plc().Port();
    if (link.Connect(endpoint)) {
        state.SkipWithError("could not connect");
    }
    for (auto _ : state) {
        if (link.ReadPanelBlock(bytes)) {
            state.SkipWithError("read failed");
        }
    }
}
BENCHMARK(PlcLinkReadConnected)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
