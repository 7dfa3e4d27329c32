#!/usr/bin/env python3
"""CPU share, polls per second and memory of tavrino-cli watch at --interval
100 against many test PLCs, each its own tavrino-test-plc on 127.0.0.1,
directly or through a network's latency.

One run for each combination of --counts (PLCs), --pdus (the PDU size the
test PLCs impose with --pdu; 0: none, they agree to the client's proposal)
and --latencies (ms each way; 0: watch connects to the PLCs directly, else
through bench/latency_proxy.py, a process of its own that also counts the
S7 requests). In each run the PLCs start, watch starts, and once it has
written a "connected" row for every PLC (at most 30 s) and after a settling
second it polls them for --seconds (default 30). Every tenth of that time
one bit of one PLC changes, so that watch also writes rows; its output goes
to a file.

Figures of a run:
  - CPU: the CPU time of all of watch's threads (the scheduler's own
    figure, /proc/PID/task/TID/schedstat) over the wall time, as a share of
    one core; the PLCs' and the proxy's CPU time are not in it (the
    proxy's is shown apart);
  - polls/s: all PLCs' polls by watch's summary at its end (stderr,
    "NAME: N polls, ...") over the time it says it watched, and per PLC;
  - requests/poll: the S7 read requests the proxy saw over the polls it
    counted (only through the proxy; see bench/latency_proxy.py);
  - peak memory: watch's peak resident set (VmHWM).

Usage: bench/live_watch.py [--seconds 30] [--counts 1,32] [--latencies 0]
                           [--pdus 0] [--interval 100]
                           [--program build/release/tavrino-cli]
                           [--plc build/release/tavrino-test-plc]
e.g. bench/live_watch.py --seconds 20 --counts 1,32,128 --latencies 0,5,20 --pdus 480,240
Build the programs first:
  cmake --preset bench && cmake --build --preset bench --target tavrino-cli tavrino-test-plc
"""

import argparse
import itertools
import os
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time

from idle_cpu import cpu_seconds
import latency_proxy

HERE = os.path.dirname(os.path.abspath(__file__))
CONNECT_WAIT = 30  # seconds for watch to connect to every PLC
SUMMARY_POLLS = re.compile(r": (\d+) polls?, (\d+) changes?, (\d+) loss(?:es)?\.$")
SUMMARY_TIME = re.compile(r"watched .* for (?:(\d+) h )?(?:(\d+) min )?([\d.]+) s\.$")
CONNECTED_PDU = re.compile(r",connected,.*PDU (\d+) bytes")


def peak_kib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def read_line(process, timeout):
    """A line from a test PLC, which writes one at a time, or an error when
    none comes in time."""
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    if not ready:
        raise RuntimeError(f"test PLC {process.pid} said nothing within {timeout} s")
    return process.stdout.readline()


def start_plcs(program, count, pdu, preexec):
    """`count` test PLCs, all started before any is waited for."""
    command = [program] + (["--pdu", str(pdu)] if pdu else [])
    plcs = []
    try:
        for _ in range(count):
            plcs.append(subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                         preexec_fn=preexec))
        ports = []
        for plc in plcs:
            words = read_line(plc, 30).split()
            if len(words) != 2 or words[0] != "port":
                raise RuntimeError(f"{program} did not say its port: {words}")
            ports.append(int(words[1]))
        return plcs, ports
    except BaseException:
        stop_plcs(plcs)
        raise


def stop_plcs(plcs):
    for plc in plcs:
        try:
            plc.stdin.write("quit\n")
            plc.stdin.flush()
        except (BrokenPipeError, ValueError):
            pass
    for plc in plcs:
        try:
            plc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            plc.kill()
            plc.wait()


def connected_pdus(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return [int(match[1]) for match in map(CONNECTED_PDU.search, file) if match]


def read_summary(text):
    polls = losses = 0
    watched = None
    for line in text.splitlines():
        if match := SUMMARY_POLLS.search(line):
            polls += int(match[1])
            losses += int(match[3])
        elif match := SUMMARY_TIME.search(line):
            watched = int(match[1] or 0) * 3600 + int(match[2] or 0) * 60 + float(match[3])
    return polls, losses, watched


def load_average():
    with open("/proc/loadavg", encoding="ascii") as file:
        return " ".join(file.read().split()[:3])


def raise_open_files(needed):
    """Raises this process's soft limit of open files when `needed` is
    above it; returns what restores it in a child, or None."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY or soft >= needed:
        return None
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard if hard == resource.RLIM_INFINITY else min(hard, needed), hard))
    return lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


def run(count, latency, pdu, args, preexec):
    plcs, ports = start_plcs(args.plc, count, pdu, preexec)
    proxy = None
    try:
        if latency > 0:
            proxy = latency_proxy.spawn(ports, latency, count=True)
            ports = [proxy.ports[port] for port in ports]
        hosts = [f"plc{i + 1}=127.0.0.1:{port}" for i, port in enumerate(ports)]
        with tempfile.TemporaryDirectory() as directory:
            out_path = os.path.join(directory, "out.csv")
            with open(out_path, "w") as out, open(os.path.join(directory, "err.txt"), "w+") as err:
                watch = subprocess.Popen([args.program, "watch", "--interval", str(args.interval), *hosts],
                                         stdout=out, stderr=err, preexec_fn=preexec)
                try:
                    deadline = time.monotonic() + CONNECT_WAIT
                    while len(connected_pdus(out_path)) < count and time.monotonic() < deadline:
                        if watch.poll() is not None:
                            break
                        time.sleep(0.1)
                    time.sleep(1.0)
                    if watch.poll() is not None:
                        err.seek(0)
                        raise RuntimeError(f"watch ended: {err.read()}")
                    connected = connected_pdus(out_path)
                    if len(connected) < count:
                        print(f"  note: {len(connected)} of {count} PLCs connected before the measuring",
                              file=sys.stderr)
                    pdus = sorted(set(connected))
                    cpu_start = cpu_seconds(watch.pid)
                    proxy_start = cpu_seconds(proxy.pid) if proxy else 0
                    wall_start = time.monotonic()
                    step = args.seconds / 10
                    for i in range(10):
                        plc = plcs[i % count]
                        plc.stdin.write(f"set 88.5 {i % 2}\n")
                        plc.stdin.flush()
                        read_line(plc, 10)
                        time.sleep(step)
                    cpu = cpu_seconds(watch.pid) - cpu_start
                    proxy_cpu = cpu_seconds(proxy.pid) - proxy_start if proxy else 0
                    wall = time.monotonic() - wall_start
                    peak = peak_kib(watch.pid)
                    watch.send_signal(signal.SIGTERM)
                    watch.wait(timeout=60)
                finally:
                    if watch.poll() is None:
                        watch.kill()
                        watch.wait()
                err.seek(0)
                summary = err.read()
        if watch.returncode != 0:
            raise RuntimeError(f"watch ended with {watch.returncode}: {summary}")
        polls, losses, watched = read_summary(summary)
        requests = None
        if proxy:
            counts = proxy.stop()
            proxy = None
            reads = sum(c["reads"] for c in counts.values())
            starts = sum(c["polls"] for c in counts.values())
            requests = reads / starts if starts else None
            if abs(starts - polls) > count:
                print(f"  note: the proxy saw {starts} polls start, watch says {polls}", file=sys.stderr)
        return {"cpu": cpu / wall, "proxy": proxy_cpu / wall, "polls": polls / watched if watched else None,
                "losses": losses, "requests": requests, "peak": peak, "pdus": pdus}
    finally:
        if proxy:
            proxy.stop()
        stop_plcs(plcs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--counts", default="1,32")
    parser.add_argument("--latencies", default="0", help="ms each way; 0: direct")
    parser.add_argument("--pdus", default="0", help="the PDU the test PLCs impose; 0: none")
    parser.add_argument("--interval", type=int, default=100)
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "tavrino-cli"))
    parser.add_argument("--plc", default=os.path.join(HERE, "..", "build", "release", "tavrino-test-plc"))
    args = parser.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    latencies = [float(c) for c in args.latencies.split(",")]
    pdus = [int(c) for c in args.pdus.split(",")]
    for path in (args.program, args.plc):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} not found; build it first (see --help)")
    # Two pipes for each PLC; watch and the PLCs get the limit they had.
    preexec = raise_open_files(2 * max(counts) + 64)

    began = time.monotonic()
    print(f"watch --interval {args.interval}, {args.seconds:g} s a run; load average {load_average()}")
    print("| PLCs | PDU | latency each way | CPU share of one core | polls/s (per PLC) | S7 requests per poll "
          "| peak memory | proxy CPU |")
    print("|---|---|---|---|---|---|---|---|")
    sys.stdout.flush()
    for count, pdu, latency in itertools.product(counts, pdus, latencies):
        figures = run(count, latency, pdu, args, preexec)
        shown_pdu = "/".join(map(str, figures["pdus"])) or "?"
        polls = (f"{figures['polls']:.1f} ({figures['polls'] / count:.2f})" if figures["polls"] is not None
                 else "?")
        if figures["losses"]:
            polls += f", {figures['losses']} losses"
        requests = f"{figures['requests']:.1f}" if figures["requests"] is not None else "–"
        proxy = f"{figures['proxy'] * 100:.1f} %" if latency > 0 else "–"
        print(f"| {count} | {shown_pdu} | {latency:g} ms | {figures['cpu'] * 100:.2f} % | {polls} | {requests} "
              f"| {figures['peak'] / 1024:.1f} MiB | {proxy} |")
        sys.stdout.flush()
    print(f"all runs: {time.monotonic() - began:.0f} s")


if __name__ == "__main__":
    main()
