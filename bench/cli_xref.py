#!/usr/bin/env python3
"""Whole-process benchmark of tavrino-cli xref.

Generates STL as STEP 7 exports it (blocks of networks with fully qualified
and short DB59 accesses, other areas and blocks, calls, jumps, comments):
a whole project, where one block in five is panel interface, and for the
densest case panel-interface blocks only. Times `tavrino-cli xref FILE` against `grep -n -i db59 FILE`, the search
engineers use today, on the same file: both write their output to a file
(GNU grep stops at the first match when its output is /dev/null), median of
the runs, the programs alternating. Then the peak resident memory of xref on
1 MB and on 100 MB of the project.

Usage: bench/cli_xref.py [--program build/release/tavrino-cli] [--megabytes 100] [--runs 5]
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


def panel_network(rng):
    """A network of a panel-interface block: about a third of its statements
    touch DB59, fully qualified or through the DB register."""
    fault = rng.randrange(262 * 8, 294 * 8)
    kind = rng.randrange(10)
    title = f"TITLE = Network {rng.randrange(1000)}\n"
    if kind < 3:
        return (f"NETWORK\n{title}"
                f"      U     E     {rng.randrange(128)}.{rng.randrange(8)};\n"
                f"      UN    M     {rng.randrange(256)}.{rng.randrange(8)};\n"
                f"      =     DB59.DBX {fault // 8}.{fault % 8};    // fault {fault - 262 * 8 + 1}\n")
    if kind < 5:
        counter = rng.choice([1010, 1012, 1014])
        return (f"NETWORK\n{title}"
                f"      AUF   DB    59;\n"
                f"      L     DBW   {counter};\n"
                f"      L     1;\n"
                f"      +I    ;\n"
                f"      T     DBW   {counter};\n")
    if kind < 6:
        return (f"NETWORK\n{title}"
                f"      L     DB59.DBW  79;               // setup line\n"
                f"      BTI   ;\n"
                f"      T     MW    {rng.randrange(200)};\n"
                f"      CALL  FC    {rng.randrange(100, 200)};\n"
                f"      L     DBW   {rng.randrange(400)};\n")
    if kind < 7:
        return (f"NETWORK\n{title}"
                f"      U     DB59.DBX  {rng.randrange(130, 194)}.{rng.randrange(8)};\n"
                f"      SPBN  M{rng.randrange(100):03d};\n"
                f"      AUF   DB    {rng.randrange(60, 90)};\n"
                f"      L     DBW   {rng.randrange(100)};\n"
                f"      T     MW    {rng.randrange(200)};\n"
                f"M{rng.randrange(100):03d}: NOP   0;\n")
    if kind < 8:
        return (f"NETWORK\n{title}"
                f"      LAR1  P#DBX {rng.randrange(100)}.0;\n"
                f"      L     DBW [AR1,P#0.0];\n"
                f"      T     DB60.DBW  {rng.randrange(100)};\n")
    return (f"NETWORK\n{title}"
            f"// Interlocks of station {rng.randrange(20)}\n"
            f"      U     E     {rng.randrange(128)}.{rng.randrange(8)};\n"
            f"      O     M     {rng.randrange(256)}.{rng.randrange(8)};\n"
            f"      =     A     {rng.randrange(128)}.{rng.randrange(8)};\n")


def station_network(rng):
    """A network of the rest of a machine's program: inputs, outputs,
    flags, timers and the station's own data blocks; now and then the
    acknowledgement bit of the panel."""
    kind = rng.randrange(10)
    title = f"TITLE = Step {rng.randrange(1000)}\n"
    if kind < 3:
        return (f"NETWORK\n{title}"
                f"      U     E     {rng.randrange(128)}.{rng.randrange(8)};\n"
                f"      U     M     {rng.randrange(256)}.{rng.randrange(8)};\n"
                f"      UN    T     {rng.randrange(128)};\n"
                f"      =     A     {rng.randrange(128)}.{rng.randrange(8)};\n")
    if kind < 5:
        db = rng.randrange(60, 120)
        return (f"NETWORK\n{title}"
                f"      AUF   DB    {db};\n"
                f"      L     DBW   {rng.randrange(200)};\n"
                f"      L     DB{db}.DBW {rng.randrange(200)};\n"
                f"      +I    ;\n"
                f"      T     DBW   {rng.randrange(200)};\n")
    if kind < 6:
        return (f"NETWORK\n{title}"
                f"      L     S5T#{rng.randrange(1, 10)}S;\n"
                f"      U     M     {rng.randrange(256)}.{rng.randrange(8)};\n"
                f"      SE    T     {rng.randrange(128)};\n"
                f"      CALL  FC    {rng.randrange(200, 300)};\n")
    if kind < 7:
        return (f"NETWORK\n{title}"
                f"      U     DB59.DBX  78.0;             // acknowledgement from the panel\n"
                f"      R     M     {rng.randrange(256)}.{rng.randrange(8)};\n")
    if kind < 8:
        return (f"NETWORK\n{title}"
                f"      L     MW    {rng.randrange(200)};\n"
                f"      L     {rng.randrange(1000)};\n"
                f"      >I    ;\n"
                f"      SPB   M{rng.randrange(100):03d};\n"
                f"      L     DB{rng.randrange(60, 120)}.DBD {rng.randrange(100)};\n"
                f"      T     MD    {rng.randrange(200)};\n"
                f"M{rng.randrange(100):03d}: NOP   0;\n")
    return (f"NETWORK\n{title}"
            f"// Sequence of station {rng.randrange(20)}, step {rng.randrange(50)}\n"
            f"      U     M     {rng.randrange(256)}.{rng.randrange(8)};\n"
            f"      S     M     {rng.randrange(256)}.{rng.randrange(8)};\n"
            f"      U     E     {rng.randrange(128)}.{rng.randrange(8)};\n"
            f"      R     M     {rng.randrange(256)}.{rng.randrange(8)};\n")


def write_source(path, megabytes, panel_share, seed=59):
    """Blocks of 60 networks until the size is reached; `panel_share` of the
    blocks are panel-interface blocks, the others the station's logic."""
    rng = random.Random(seed)
    target = megabytes * 1_000_000
    written = 0
    block = 0
    with open(path, "w", encoding="ascii", newline="\n") as file:
        while written < target:
            block += 1
            network = panel_network if rng.random() < panel_share else station_network
            parts = [f"FUNCTION FC {block} : VOID\nTITLE = Block {block}\nVERSION : 0.1\n"
                     f"VAR_TEMP\n  Temp : INT;\nEND_VAR\nBEGIN\n"]
            parts += [network(rng) for _ in range(60)]
            parts.append("END_FUNCTION\n\n")
            text = "".join(parts)
            file.write(text)
            written += len(text)
    return written


def run_once(command, output):
    """Wall time and CPU time (user + system) of one run, output to the file."""
    with open(output, "wb") as stdout:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        return elapsed, usage.ru_utime + usage.ru_stime


def peak_memory(helper, command, directory):
    """Peak resident memory of the command in KiB."""
    result = os.path.join(directory, "peak")
    with open(os.devnull, "wb") as stdout:
        subprocess.run([helper, result, *command], stdin=subprocess.DEVNULL, stdout=stdout,
                       stderr=subprocess.DEVNULL, check=False)
    with open(result, encoding="ascii") as file:
        return int(file.read())


def count_lines(command):
    output = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, check=False).stdout
    return output.count(b"\n")


def compare(program, grep, path, directory, runs):
    """Times xref and grep on the file; prints the figures."""
    commands = {"xref": [program, "xref", path], "grep": [grep, "-n", "-i", "db59", path]}
    with open(path, "rb") as file:
        lines = sum(1 for _ in file)
    rows = count_lines(commands["xref"]) - 1
    matches = count_lines(commands["grep"])
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(run_once(command, os.path.join(directory, "out")))
    wall = {name: statistics.median(t[0] for t in runs) for name, runs in times.items()}
    cpu = {name: statistics.median(t[1] for t in runs) for name, runs in times.items()}
    megabytes = os.path.getsize(path) / 1e6
    print(f"  {megabytes:.1f} MB, {lines} lines: xref lists {rows} accesses, grep finds {matches} lines; "
          f"median of {runs} runs")
    print("                          wall time      MB/s   CPU time")
    for name, label in [("xref", "tavrino-cli xref"), ("grep", "grep -n -i db59")]:
        print(f"  {label:<22} {wall[name] * 1000:8.1f} ms {megabytes / wall[name]:8.1f} "
              f"{cpu[name] * 1000:8.1f} ms")
    print(f"  ratio xref/grep: {wall['xref'] / wall['grep']:.2f}x wall, {cpu['xref'] / cpu['grep']:.2f}x CPU "
          f"(target: at most 3x)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "tavrino-cli"))
    parser.add_argument("--megabytes", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} not found; build it first (see --help)")
    grep = shutil.which("grep")
    print(f"grep: {subprocess.run([grep, '--version'], capture_output=True, text=True).stdout.splitlines()[0]}, "
          f"LANG={os.environ.get('LANG', '')}")

    with tempfile.TemporaryDirectory() as directory:
        compiler = os.environ.get("CXX") or shutil.which("c++") or "g++"
        helper = os.path.join(directory, "peak_memory")
        subprocess.run([compiler, "-O2", "-std=c++20", os.path.join(HERE, "peak_memory.cpp"), "-o", helper],
                       check=True)
        project = os.path.join(directory, "project.awl")
        panel = os.path.join(directory, "panel.awl")
        small = os.path.join(directory, "small.awl")
        write_source(project, args.megabytes, 0.2)
        print("xref on a whole project (one block in five is panel interface), output to a file:")
        compare(program, grep, project, directory, args.runs)
        write_source(panel, args.megabytes, 1.0)
        print("xref on panel-interface blocks only (the densest case), output to a file:")
        compare(program, grep, panel, directory, args.runs)

        write_source(small, 1, 0.2)
        print("xref, peak resident memory (output to /dev/null):")
        for path in (small, project):
            xref = max(peak_memory(helper, [program, "xref", path], directory) for _ in range(3))
            print(f"  {os.path.getsize(path) / 1e6:7.1f} MB  {xref} KiB")


if __name__ == "__main__":
    main()
