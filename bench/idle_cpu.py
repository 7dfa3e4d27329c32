#!/usr/bin/env python3
"""Idle CPU of the window: the CPU time that tavrino uses while nobody
touches it, for 60 seconds on the main selection and for 60 seconds on setup
screen 1, whose three pictures blink with the 600 ms timer. The CPU time is
utime + stime of /proc/PID/stat, given as a share of one core. Runs under
Xvfb: without a DISPLAY the script starts itself again under xvfb-run.

The screen is opened with a real click (xdotool) on its main-selection
button, at the place the fixed layout gives it.

Usage: bench/idle_cpu.py [--seconds 60]
Build the program first:
  cmake --preset bench && cmake --build --preset bench --target tavrino
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = "-screen 0 1024x768x24"
TICKS = os.sysconf("SC_CLK_TCK")

# The centre of ButtonEinrichtBild1 in the client area: group box (8, 8),
# its picture group (16, 24), the button (8, 56) of 73 x 25.
SETUP_BUTTON = (8 + 16 + 8 + 36, 8 + 24 + 56 + 12)


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def window_of(pid):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, check=True, timeout=30)
    return found.stdout.split()[0]


def idle_share(program, environment, seconds, click=None):
    """Percent of one core over `seconds` of idling, after the window is up
    (and the screen opened)."""
    process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
    try:
        window = window_of(process.pid)
        time.sleep(2)
        if click:
            geometry = dict(line.split("=") for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                check=True).stdout.split())
            # The menu bar's height: the client area ends 485 pixels above the window's bottom.
            top = int(geometry["Y"]) + int(geometry["HEIGHT"]) - 485
            subprocess.run(["xdotool", "mousemove", str(int(geometry["X"]) + click[0]), str(top + click[1]),
                            "click", "1", "mousemove", "0", "0"], check=True)
            time.sleep(2)
        start = cpu_ticks(process.pid)
        time.sleep(seconds)
        used = cpu_ticks(process.pid) - start
        return 100.0 * used / TICKS / seconds
    finally:
        process.terminate()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "tavrino"))
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", SCREEN, sys.executable, *sys.argv])
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} not found; build it first (see --help)")

    with tempfile.TemporaryDirectory() as directory:
        environment = dict(os.environ, XDG_RUNTIME_DIR=directory)
        print(f"Idle CPU of tavrino under Xvfb, {args.seconds:.0f} s each, as a share of one core "
              f"(resolution {100.0 / TICKS / args.seconds:.3f} %; target <= 0.1 %):")
        for label, click in [("main selection", None), ("setup screen 1, blinking pictures", SETUP_BUTTON)]:
            print(f"  {label:<36} {idle_share(program, environment, args.seconds, click):6.3f} %")


if __name__ == "__main__":
    main()
