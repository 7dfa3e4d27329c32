#!/usr/bin/env python3
"""CPU share and memory of tavrino-cli watch at --interval 100 against 1 and
against 32 test PLCs, each its own tavrino-test-plc on 127.0.0.1.

For each count the PLCs start, watch polls them for --seconds (default 30)
after a settling second, and the CPU time of all of watch's threads (the
scheduler's own figure, /proc/PID/task/TID/schedstat) is divided by the wall
time: the share of one core. Memory is watch's peak resident set (VmHWM).
Every tenth of the time one bit of one PLC changes, so that watch also
writes rows; its output goes to /dev/null. The test PLCs' own CPU time is
not counted.

Usage: bench/live_watch.py [--seconds 30] [--counts 1,32]
                           [--program build/release/tavrino-cli]
                           [--plc build/release/tavrino-test-plc]
Build the programs first:
  cmake --preset bench && cmake --build --preset bench --target tavrino-cli tavrino-test-plc
"""

import argparse
import os
import signal
import subprocess
import sys
import time

from idle_cpu import cpu_seconds

HERE = os.path.dirname(os.path.abspath(__file__))


def peak_kib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_plc(program):
    plc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    words = plc.stdout.readline().split()
    if len(words) != 2 or words[0] != "port":
        raise RuntimeError(f"{program} did not say its port: {words}")
    return plc, int(words[1])


def run(count, seconds, program, plc_program):
    plcs = [start_plc(plc_program) for _ in range(count)]
    try:
        hosts = [f"plc{i + 1}=127.0.0.1:{port}" for i, (_, port) in enumerate(plcs)]
        watch = subprocess.Popen([program, "watch", "--interval", "100", *hosts],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(1.0)
        if watch.poll() is not None:
            raise RuntimeError(f"watch ended: {watch.stderr.read()}")
        cpu_start = cpu_seconds(watch.pid)
        wall_start = time.monotonic()
        step = seconds / 10
        for i in range(10):
            plc = plcs[i % count][0]
            plc.stdin.write(f"set 88.5 {i % 2}\n")
            plc.stdin.flush()
            plc.stdout.readline()
            time.sleep(step)
        cpu = cpu_seconds(watch.pid) - cpu_start
        wall = time.monotonic() - wall_start
        peak = peak_kib(watch.pid)
        watch.send_signal(signal.SIGTERM)
        _, summary = watch.communicate(timeout=30)
        if watch.returncode != 0:
            raise RuntimeError(f"watch ended with {watch.returncode}: {summary}")
        return cpu / wall, peak
    finally:
        for plc, _ in plcs:
            try:
                plc.stdin.write("quit\n")
                plc.stdin.flush()
            except BrokenPipeError:
                pass
            plc.wait(timeout=30)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--counts", default="1,32")
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "tavrino-cli"))
    parser.add_argument("--plc", default=os.path.join(HERE, "..", "build", "release", "tavrino-test-plc"))
    args = parser.parse_args()
    print(f"{'PLCs':>5} {'CPU share of one core':>22} {'peak memory':>12}")
    for count in (int(c) for c in args.counts.split(",")):
        share, peak = run(count, args.seconds, args.program, args.plc)
        print(f"{count:>5} {share * 100:>21.2f}% {peak / 1024:>9.1f} MiB")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
