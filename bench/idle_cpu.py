#!/usr/bin/env python3
"""CPU time of the idle Tavrino window: first with the clipboard held by a
program that answers, then with one that hangs (xclip stopped with SIGSTOP
before the window starts, so that every read of the clipboard meets it).

Runs its own Xvfb. Needs xvfb and xclip (Debian packages of those names).

Usage: bench/idle_cpu.py [--seconds N] [PROGRAM]    (default: build/tavrino, 60 s)
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    # utime and stime, fields 14 and 15 of /proc/PID/stat (the name may hold blanks).
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        server.kill()
        sys.exit("idle_cpu: Xvfb did not start")
    return server, ":" + display


def measure(program, env, seconds, before_end=None):
    window = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)  # start-up is not idle time
        if window.poll() is not None:
            sys.exit(f"idle_cpu: {program} ended with status {window.returncode}")
        before = cpu_seconds(window.pid)
        time.sleep(seconds)
        used = cpu_seconds(window.pid) - before
        alive = window.poll() is None
        if before_end is not None:
            before_end()
    finally:
        window.terminate()
        window.wait()
    return used, alive


def requests_served(log):
    # xclip -quiet logs "Waiting for selection request number N" before each.
    log.seek(0)
    numbers = [int(line.rsplit(" ", 1)[1]) for line in log if "selection request number" in line]
    return max(numbers, default=1) - 1


def report(label, used, seconds, alive):
    print(f"{label:34s} {used * 1000:8.0f} ms CPU in {seconds} s ({100 * used / seconds:.2f} % of one core)"
          + ("" if alive else "  [the window ended]"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=str(Path(__file__).resolve().parent.parent / "build" / "tavrino"))
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()

    server, display = start_xvfb()
    env = {**os.environ, "DISPLAY": display, "QT_QPA_PLATFORM": "xcb"}
    owner = None
    try:
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as text, tempfile.TemporaryFile("w+") as log:
            text.write("DB59.DBX146.5")
            text.flush()
            # -quiet keeps xclip in the foreground and logs every request it gets.
            owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet", text.name], env=env,
                                     stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
            time.sleep(0.5)

            used, alive = measure(args.program, env, args.seconds)
            report("idle, clipboard owner answers:", used, args.seconds, alive)

            owner.send_signal(signal.SIGSTOP)
            served_before = requests_served(log)
            resumed = {}

            def resume_owner():
                # While the window still runs: the owner then answers into windows that still exist.
                owner.send_signal(signal.SIGCONT)
                time.sleep(1.5)
                resumed["requests"] = requests_served(log) - served_before
                resumed["alive"] = owner.poll() is None

            used, alive = measure(args.program, env, args.seconds, resume_owner)
            report("idle, clipboard owner hangs:", used, args.seconds, alive)
            print(f"requests to that owner:            {resumed['requests']} "
                  f"(in {args.seconds} s hung and 1.5 s after SIGCONT); it then "
                  + ("went on serving" if resumed["alive"] else "ended"))
    finally:
        if owner is not None and owner.poll() is None:
            owner.send_signal(signal.SIGCONT)
            owner.terminate()
            owner.wait()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
