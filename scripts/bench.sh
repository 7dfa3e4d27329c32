#!/usr/bin/env bash
# Builds the bench preset (the release build in build/release, with the
# benchmarks) and runs every benchmark: the figures of docs/performance.md.
# --idle adds the four minutes of the idle-CPU bench. Installs what is
# missing, like test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake --preset bench >/dev/null
cmake --build --preset bench

echo "== machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread|Core)' || true
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== Google Benchmark"
build/release/lookup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== tavrino-cli"
bench/cli_identify.py
echo "== tavrino-cli xref"
bench/cli_xref.py
echo "== tavrino-cli read against a bare snap7 client (test PLC on 127.0.0.1)"
build/release/live_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== tavrino-cli watch, 1 and 32 test PLCs"
bench/live_watch.py
echo "== start-up"
bench/startup.py --pairs 31 --instructions
if [ "${1:-}" = --idle ]; then
    echo "== idle CPU"
    bench/idle_cpu.py
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
