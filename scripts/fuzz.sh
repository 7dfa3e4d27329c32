#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (the fuzz preset: clang, libFuzzer, ASan,
# UBSan) and runs each for SECONDS (default 60), starting from its committed
# seed corpus. New inputs go to build/fuzz/work/NAME, findings (crashes,
# violated properties, leaks, timeouts) to build/fuzz/findings/NAME/; the
# committed corpus is only read. Prints the executions of each target and
# fails when a target found something.
#
# SECONDS 0 only runs each libFuzzer program over its committed corpus: a
# quick check that the fuzz build works (CI does this).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi

source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

failed=()
printf '%-20s %14s %8s  %s\n' target executions seconds result
for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    program=build/fuzz/fuzz/fuzz_$name
    work=build/fuzz/work/$name
    findings=build/fuzz/findings/$name
    log=build/fuzz/logs/$name.log
    mkdir -p "$work" "$findings" "$(dirname "$log")"
    if [ "$seconds" -eq 0 ]; then
        arguments=(-runs=0 "$corpus")
    else
        arguments=(-max_total_time="$seconds" "$work" "$corpus")
    fi
    started=$SECONDS
    if "$program" -print_final_stats=1 -artifact_prefix="$findings/" "${arguments[@]}" >"$log" 2>&1; then
        result=ok
    else
        result="FINDING (see $log and $findings/)"
        failed+=("$name")
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    printf '%-20s %14s %8s  %s\n' "$name" "${executions:--}" "$((SECONDS - started))" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
