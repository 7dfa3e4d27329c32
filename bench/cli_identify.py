#!/usr/bin/env python3
"""Whole-process benchmarks of tavrino-cli.

identify: 10^6 mixed lines on standard input (panel bits and bytes, STEP 7,
TIA and comma addresses, other areas and rejected input), as lines per
second and as a ratio to a program that only reads and writes the lines
(bench/line_copy.cpp, with and without stdio synchronisation); and the peak
resident memory at 10^4 and 10^6 lines.

annotate: a semicolon-separated Windows-1252 tag table of 100,000 rows.

Usage: bench/cli_identify.py [--program build/release/tavrino-cli] [--runs 7]
Build the program first:
  cmake --preset release && cmake --build --preset release --target tavrino-cli
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def mixed_lines(count, seed=11):
    rng = random.Random(seed)
    kinds = [
        (40, lambda: f"{rng.randrange(4400)}.{rng.randrange(8)}"),
        (10, lambda: f"{rng.randrange(4400)}"),
        (10, lambda: f"DB59.DBX{rng.randrange(4400)}.{rng.randrange(8)}"),
        (5, lambda: f"%DB59.DBX{rng.randrange(4400)}.{rng.randrange(8)}:BOOL"),
        (5, lambda: f"%DB59.DBW{rng.randrange(4400)}"),
        (5, lambda: f"DB59,INT{rng.randrange(4400)}"),
        (5, lambda: f"DB59,REAL{rng.randrange(4400)}"),
        (5, lambda: rng.choice(["88.8", "12.", "1x.2", "X57.8"])),
        (5, lambda: rng.choice(["DB60.DBX1.0", "M10.0", "%I0.0", "DB59.DBW79.1"])),
        (10, lambda: f"0{rng.randrange(400)}.{rng.randrange(8)}"),
    ]
    weights = [weight for weight, _ in kinds]
    makers = [maker for _, maker in kinds]
    return "".join(rng.choices(makers, weights)[0]() + "\n" for _ in range(count))


def run_once(command, stdin_path, through_pipe=False):
    """Wall time and CPU time (user + system) of one run, standard input from
    the file (or from cat through a pipe), standard output to /dev/null."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        start = time.perf_counter()
        cat = subprocess.Popen(["cat"], stdin=stdin, stdout=subprocess.PIPE) if through_pipe else None
        process = subprocess.Popen(command, stdin=cat.stdout if cat else stdin, stdout=stdout,
                                   stderr=subprocess.DEVNULL)
        if cat:
            cat.stdout.close()
        _, _, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.returncode = 0
        if cat:
            cat.wait()
        return elapsed, usage.ru_utime + usage.ru_stime


def peak_memory(helper, command, stdin_path, directory):
    """Peak resident memory of the command in KiB."""
    result = os.path.join(directory, "peak")
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        subprocess.run([helper, result, *command], stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL,
                       check=False)
    with open(result, encoding="ascii") as file:
        return int(file.read())


def build(directory, source, name, flags=()):
    compiler = os.environ.get("CXX") or shutil.which("c++") or "g++"
    output = os.path.join(directory, name)
    subprocess.run([compiler, "-O2", "-std=c++20", *flags, os.path.join(HERE, source), "-o", output], check=True)
    return output


def tag_table(rows, seed=12):
    rng = random.Random(seed)
    names = ["Störung", "Zähler", "Endlage", "Freigabepfeil", "Übergabe", "Maß"]
    lines = ["Name;Adresse;Datentyp;Kommentar"]
    for i in range(rows):
        byte = rng.randrange(4400)
        address = rng.choice([f"DB59.DBX{byte}.{rng.randrange(8)}", f"%DB59.DBW{byte}", f"DB59,INT{byte}",
                              f"M{byte}.0", f"DB60.DBX{byte}.1"])
        lines.append(f"{rng.choice(names)}_{i};{address};Bool;\"Kommentar; Größe {i}\"")
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "tavrino-cli"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} not found; build it first (see --help)")

    with tempfile.TemporaryDirectory() as directory:
        floor = build(directory, "line_copy.cpp", "line_copy")
        floor_sync = build(directory, "line_copy.cpp", "line_copy_sync", ["-DSYNCHRONISED"])
        helper = build(directory, "peak_memory.cpp", "peak_memory")
        inputs = {}
        for count in (10**4, 10**6):
            inputs[count] = os.path.join(directory, f"lines{count}.txt")
            with open(inputs[count], "w", encoding="ascii") as file:
                file.write(mixed_lines(count))

        lines = 10**6
        programs = {"identify": [program, "identify"], "floor": [floor], "floor_sync": [floor_sync]}
        for through_pipe in (False, True):
            # Alternate the programs so that a busy moment of the machine hits all.
            times = {name: [] for name in programs}
            for _ in range(args.runs):
                for name, command in programs.items():
                    times[name].append(run_once(command, inputs[lines], through_pipe))
            wall = {name: statistics.median(t[0] for t in runs) for name, runs in times.items()}
            cpu = {name: statistics.median(t[1] for t in runs) for name, runs in times.items()}
            source = "cat through a pipe" if through_pipe else "a file"
            print(f"identify, {lines} mixed lines from {source} to /dev/null, median of {args.runs} runs:")
            print("                        wall time   lines/s    ratio   CPU time   lines/s    ratio")
            for name, label in [("identify", "tavrino-cli identify"), ("floor", "read/write floor"),
                                ("floor_sync", "floor, synchronised")]:
                print(f"  {label:<20} {wall[name] * 1000:7.1f} ms {lines / wall[name] / 1e6:6.2f} M"
                      f" {wall['identify'] / wall[name]:7.2f}x {cpu[name] * 1000:7.1f} ms"
                      f" {lines / cpu[name] / 1e6:6.2f} M {cpu['identify'] / cpu[name]:7.2f}x")
            print("  (ratio: identify's time over that program's)")

        print("identify, peak resident memory:")
        for count, path in inputs.items():
            identify = max(peak_memory(helper, [program, "identify"], path, directory) for _ in range(3))
            copy = max(peak_memory(helper, [floor], path, directory) for _ in range(3))
            print(f"  {count:>8} lines  {identify} KiB  (floor {copy} KiB)")

        table = os.path.join(directory, "tags.csv")
        with open(table, "wb") as file:
            file.write(tag_table(100_000))
        runs = [run_once([program, "annotate", table], os.devnull) for _ in range(args.runs)]
        print(f"annotate, 100000-row Windows-1252 table ({os.path.getsize(table) // 1024} KiB), "
              f"median of {args.runs} runs: {statistics.median(r[0] for r in runs) * 1000:.1f} ms wall, "
              f"{statistics.median(r[1] for r in runs) * 1000:.1f} ms CPU")


if __name__ == "__main__":
    main()
