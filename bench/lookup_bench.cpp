// Lookups per second of the reverse bit lookup and the address dialect
// parser, over inputs mixed as engineers type them: mostly panel bits and
// bytes, some with leading zeros, full addresses in STEP 7, TIA and comma
// notation, and a share of input that is rejected.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/bit_lookup.h"
#include "core/identify.h"
#include "s7/address_syntax.h"

namespace s7 = tavrino::s7;

namespace {

// Past the last byte that a rule names, so that "unbekannt" comes up too.
constexpr std::uint32_t kBytes = 4400;
constexpr std::size_t kInputCount = 4096;

struct Kind {
    int weight;
    std::string (*make)(std::mt19937& rng);
};

std::string Number(std::mt19937& rng, std::uint32_t below)
{
    return std::to_string(rng() % below);
}

std::string Pick(std::mt19937& rng, std::initializer_list<const char*> texts)
{
    return *(texts.begin() + rng() % texts.size());
}

std::vector<std::string> Mix(std::initializer_list<Kind> kinds, unsigned seed)
{
    int total = 0;
    for (const Kind& kind : kinds) {
        total += kind.weight;
    }
    std::mt19937 rng(seed);
    std::vector<std::string> inputs;
    inputs.reserve(kInputCount);
    while (inputs.size() < kInputCount) {
        int pick = static_cast<int>(rng() % static_cast<std::uint32_t>(total));
        for (const Kind& kind : kinds) {
            if (pick < kind.weight) {
                inputs.push_back(kind.make(rng));
                break;
            }
            pick -= kind.weight;
        }
    }
    return inputs;
}

// What the identify panel receives.
const std::vector<std::string>& PanelInputs()
{
    static const std::vector<std::string> inputs = Mix(
        {
            {60, [](std::mt19937& rng) { return Number(rng, kBytes) + '.' + Number(rng, 8); }},
            {15, [](std::mt19937& rng) { return Number(rng, kBytes); }},
            {10, [](std::mt19937& rng) { return '0' + Number(rng, 400) + '.' + Number(rng, 8); }},
            {5, [](std::mt19937& rng) { return ' ' + Number(rng, kBytes) + '.' + Number(rng, 8); }},
            {10,
             [](std::mt19937& rng) {
                 return Pick(rng, {"88.8", "12.", "1x.2", "X57.8", "", "1.2.3"});
             }},
        },
        1);
    return inputs;
}

// What the dialect parser receives: full addresses, some of another area.
const std::vector<std::string>& FullAddresses()
{
    static const std::vector<std::string> inputs = Mix(
        {
            {25, [](std::mt19937& rng) { return "DB59.DBX" + Number(rng, kBytes) + '.' + Number(rng, 8); }},
            {10,
             [](std::mt19937& rng) {
                 return "%DB59.DBX" + Number(rng, kBytes) + '.' + Number(rng, 8) + ":BOOL";
             }},
            {15, [](std::mt19937& rng) { return "%DB59.DBW" + Number(rng, kBytes); }},
            {10, [](std::mt19937& rng) { return "DB59.DBD" + Number(rng, kBytes); }},
            {10, [](std::mt19937& rng) { return "DB59,INT" + Number(rng, kBytes); }},
            {10, [](std::mt19937& rng) { return "DB59,REAL" + Number(rng, kBytes); }},
            {5, [](std::mt19937& rng) { return "db59.dbb" + Number(rng, kBytes); }},
            {15,
             [](std::mt19937& rng) {
                 return Pick(rng,
                             {"DB60.DBX1.0", "M10.0", "%I0.0", "DB59.DBW79.1", "DB59.DBX88.8", "DB59,X"});
             }},
        },
        2);
    return inputs;
}

// The command-line tool's line mix: panel input and full addresses.
const std::vector<std::string>& ListLines()
{
    static const std::vector<std::string> inputs = [] {
        std::vector<std::string> lines;
        std::mt19937 rng(3);
        for (std::size_t i = 0; i < kInputCount; ++i) {
            const auto& from = rng() % 10 < 7 ? PanelInputs() : FullAddresses();
            lines.push_back(from[rng() % from.size()]);
        }
        return lines;
    }();
    return inputs;
}

template <typename Lookup>
void Run(benchmark::State& state, const std::vector<std::string>& inputs, Lookup lookup)
{
    std::size_t next = 0;
    for (auto _ : state) {
        lookup(inputs[next]);
        next = next + 1 == inputs.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void IdentifyBit(benchmark::State& state)
{
    Run(state, PanelInputs(),
        [](const std::string& text) { benchmark::DoNotOptimize(tavrino::IdentifyBit(text)); });
}
BENCHMARK(IdentifyBit);

// The same lookup without building the result strings, as the command-line
// tool calls it for every line.
void LookUpBit(benchmark::State& state)
{
    Run(state, PanelInputs(),
        [](const std::string& text) { benchmark::DoNotOptimize(tavrino::LookUpBit(text)); });
}
BENCHMARK(LookUpBit);

void ParseDataBlockAddress(benchmark::State& state)
{
    Run(state, FullAddresses(),
        [](const std::string& text) { benchmark::DoNotOptimize(tavrino::s7::ParseDataBlockAddress(text)); });
}
BENCHMARK(ParseDataBlockAddress);

// One line of `tavrino-cli identify`: panel lookup, dialect parse and the
// meaning, into a result that keeps its strings' capacity.
void IdentifyLine(benchmark::State& state)
{
    tavrino::Identification result;
    Run(state, ListLines(), [&result](const std::string& text) {
        tavrino::Identify(text, result);
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(IdentifyLine);

} // namespace
