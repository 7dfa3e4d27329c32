#!/usr/bin/env python3
"""Start-up of the window: time from process start to the first painted frame
of tavrino against a bare Qt main window with a menu, a status bar and as many
widgets (bench/bare_window.cpp), both started alternately in one run, and the
resident memory of each at that frame.

Both programs print a line when their first frame has reached the screen and
quit (tavrino when TAVRINO_EXIT_AFTER_FIRST_FRAME is set, see
ui/first_frame.h); the time is taken from just before the process is started
to that line's CLOCK_MONOTONIC stamp. Runs under Xvfb: without a DISPLAY the
script starts itself again under xvfb-run.

--instructions adds the instructions each program executes up to its first
frame, counted by valgrind's callgrind: a figure that a busy machine does not
change.

Usage: bench/startup.py [--pairs 15] [--instructions]
Build both programs first:
  cmake --preset bench && cmake --build --preset bench --target tavrino bare_window
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(HERE, "..", "build", "release")
SCREEN = "-screen 0 1024x768x24"
REPORT = re.compile(rb"first-frame monotonic_ns=(\d+) vmrss_kib=(\d+) widgets=(\d+)")


def first_frame(command, environment):
    """Milliseconds from start to the first frame, resident KiB then, widget
    count and CPU seconds of the process (which ends at that frame)."""
    start = time.monotonic_ns()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    match = REPORT.search(output)
    if status != 0 or not match:
        sys.exit(f"{command[0]} ended without a first-frame line (status {status}): {output!r}")
    return ((int(match[1]) - start) / 1e6, int(match[2]), int(match[3]), usage.ru_utime + usage.ru_stime)


def instructions(command, environment, directory):
    """Instructions executed up to the first frame, as callgrind counts them."""
    out = os.path.join(directory, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *command],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment, check=True)
    with open(out, encoding="utf-8", errors="replace") as file:
        for line in file:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    sys.exit("callgrind wrote no total")


def describe(label, runs):
    times = [run[0] for run in runs]
    return (f"  {label:<12} {statistics.median(times):7.1f} ms  (min {min(times):6.1f}, max {max(times):6.1f})"
            f"  {statistics.median(run[1] for run in runs) / 1024:6.1f} MiB"
            f"  {statistics.median(run[3] for run in runs) * 1000:6.1f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(BUILD, "tavrino"))
    parser.add_argument("--bare", default=os.path.join(BUILD, "bare_window"))
    parser.add_argument("--pairs", type=int, default=15)
    parser.add_argument("--instructions", action="store_true")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", SCREEN, sys.executable, *sys.argv])
    for program in (args.program, args.bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} not found; build it first (see --help)")

    with tempfile.TemporaryDirectory() as directory:
        environment = dict(os.environ, XDG_RUNTIME_DIR=directory, TAVRINO_EXIT_AFTER_FIRST_FRAME="1")
        tavrino = [os.path.abspath(args.program)]
        # The bare window gets as many widgets as tavrino reports. Qt adds a
        # widget or two of its own when a window is shown: take them off.
        widgets = first_frame(tavrino, environment)[2]
        bare_widgets = first_frame([args.bare, str(widgets)], environment)[2]
        bare = [os.path.abspath(args.bare), str(2 * widgets - bare_widgets)]

        # One discarded pair warms the caches of the file system and fonts;
        # then the two alternate, each first in every other pair.
        first_frame(bare, environment)
        runs = {"tavrino": [], "bare": []}
        for pair in range(args.pairs):
            order = ["tavrino", "bare"] if pair % 2 == 0 else ["bare", "tavrino"]
            for name in order:
                runs[name].append(first_frame(tavrino if name == "tavrino" else bare, environment))
        ratios = [t[0] / b[0] for t, b in zip(runs["tavrino"], runs["bare"])]

        print(f"Start-up to the first painted frame under Xvfb, {args.pairs} alternating pairs, "
              f"{runs['tavrino'][0][2]} and {runs['bare'][0][2]} widgets:")
        print("               median time                      RSS at frame  CPU time")
        print(describe("tavrino", runs["tavrino"]))
        print(describe("bare window", runs["bare"]))
        median_tavrino = statistics.median(run[0] for run in runs["tavrino"])
        median_bare = statistics.median(run[0] for run in runs["bare"])
        print(f"  tavrino against the bare window: median of the pair ratios {statistics.median(ratios):.2f}x"
              f" (target <= 1.1x); ratio of the medians {median_tavrino / median_bare:.2f}x")
        rss = (statistics.median(run[1] for run in runs["tavrino"]) -
               statistics.median(run[1] for run in runs["bare"])) / 1024
        print(f"  resident memory: tavrino {rss:+.1f} MiB against the bare window (target <= +6 MiB)")

        if args.instructions:
            counts = {name: instructions(command, environment, directory)
                      for name, command in (("tavrino", tavrino), ("bare", bare))}
            print(f"Instructions up to the first frame (callgrind): tavrino {counts['tavrino'] / 1e6:.1f} M, "
                  f"bare window {counts['bare'] / 1e6:.1f} M, ratio {counts['tavrino'] / counts['bare']:.2f}x")


if __name__ == "__main__":
    main()
