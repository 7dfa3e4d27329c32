#!/usr/bin/env python3
"""Idle CPU of the window: the CPU time that tavrino uses while nobody
touches it, with its 600 ms timer running, as a share of one core (the
scheduler's CPU time of all its threads). Four runs of --seconds each
(default 60):

  - on the main selection;
  - on setup screen 1, whose three pictures blink with the timer;
  - the yardstick for that one: the bench's bare Qt window with --blink,
    which hides and shows three widgets on its group box every 600 ms;
  - on the main selection while the program that holds the clipboard hangs
    (xclip stopped with SIGSTOP before the window starts, so every read of
    the clipboard meets it); afterwards the owner is resumed and must still
    serve, which shows that the window left it in a sane state.

In the other runs xclip holds the clipboard and answers. Runs under Xvfb:
without a DISPLAY the script starts itself again under xvfb-run. The screen
is opened with a real click (xdotool) on its main-selection button, at the
place the fixed layout gives it; in every run the pointer then rests
outside the window, as it would while the user works in another program.

With --online, only the setup screen is measured, twice: offline, and
online against a test PLC (tavrino-test-plc on 127.0.0.1, polled every
200 ms, one bit of the shown group changing every second); the target is
at most 1 % of a core more online. --latency MS adds a third run, online
through bench/latency_proxy.py holding each chunk MS ms each way (a process
of its own, not counted in the window's time), and the S7 read requests
per poll and the polls per second that the proxy saw while measuring.

Usage: bench/idle_cpu.py [--seconds 60] [--program build/release/tavrino]
                         [--bare build/release/bare_window]
                         [--online [--plc build/release/tavrino-test-plc]
                                   [--latency MS]]
Build the programs first:
  cmake --preset bench && cmake --build --preset bench --target tavrino bare_window
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

import latency_proxy

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = "-screen 0 1024x768x24"

# The centre of ButtonEinrichtBild1 in the client area: group box (8, 8),
# its picture group (16, 24), the button (8, 56) of 73 x 25.
SETUP_BUTTON = (8 + 16 + 8 + 36, 8 + 24 + 56 + 12)


def cpu_seconds(pid):
    """CPU time of all threads of the process. The scheduler's own figure
    (/proc/PID/task/TID/schedstat, in nanoseconds) is exact; utime and
    stime of /proc/PID/stat count whole clock ticks of 10 ms, too coarse for
    a few milliseconds a minute. Threads that ended before are not counted,
    which for an idle window are none."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat", encoding="ascii") as file:
                total += int(file.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def window_of(pid):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, check=True, timeout=30)
    return found.stdout.split()[0]


def click_in_client(window, point):
    """Clicks at `point` of the client area, or only parks the pointer
    outside the window when `point` is None."""
    if point is None:
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        return
    geometry = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
        check=True).stdout.split())
    # The menu bar's height: the client area ends 485 pixels above the window's bottom.
    top = int(geometry["Y"]) + int(geometry["HEIGHT"]) - 485
    subprocess.run(["xdotool", "mousemove", str(int(geometry["X"]) + point[0]), str(top + point[1]),
                    "click", "1", "mousemove", "0", "0"], check=True)


def idle_share(command, environment, seconds, click=None, before_end=None, on_start=None):
    """Percent of one core over `seconds` of idling, after the window is up
    (and the screen opened). `on_start` is called as the measuring starts,
    `before_end` as it ends."""
    program = command[0]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
    try:
        window = window_of(process.pid)
        time.sleep(2)  # start-up is not idle time
        click_in_client(window, click)
        time.sleep(2)
        if on_start is not None:
            on_start()
        start = cpu_seconds(process.pid)
        time.sleep(seconds)
        used = cpu_seconds(process.pid) - start
        if process.poll() is not None:
            sys.exit(f"idle_cpu: {program} ended with status {process.returncode}")
        if before_end is not None:
            before_end()
        return 100.0 * used / seconds
    finally:
        process.terminate()
        process.wait()


def requests_served(log):
    # xclip -quiet logs "Waiting for selection request number N" before each.
    log.seek(0)
    numbers = [int(line.rsplit(" ", 1)[1]) for line in log if "selection request number" in line]
    return max(numbers, default=1) - 1


def through_proxy(program, port, environment, seconds, latency):
    """The window's share online through the latency proxy, the proxy's own
    share, and the proxy's counts at the start and the end of the
    measuring."""
    proxy = latency_proxy.spawn([port], latency, count=True)
    try:
        counts = {}

        def mark(name):
            counts[name] = (proxy.counts()[port], cpu_seconds(proxy.pid))

        share = idle_share([program, "--connect", f"127.0.0.1:{proxy.ports[port]}"], environment, seconds,
                           SETUP_BUTTON, before_end=lambda: mark("end"), on_start=lambda: mark("start"))
    finally:
        proxy.stop()
    (first, cpu_first), (last, cpu_last) = counts["start"], counts["end"]
    reads = last["reads"] - first["reads"]
    polls = last["polls"] - first["polls"]
    return share, 100.0 * (cpu_last - cpu_first) / seconds, reads, polls


def online(program, plc_program, seconds, latency):
    plc = subprocess.Popen([plc_program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(plc.stdout.readline().split()[1])
    stop = threading.Event()

    def flip():
        value = 0
        while not stop.wait(1.0):
            value ^= 1
            plc.stdin.write(f"set 130.0 {value}\n")  # group 1, function 1, end position '-'
            plc.stdin.flush()
            plc.stdout.readline()

    flipper = threading.Thread(target=flip)
    flipper.start()
    try:
        with tempfile.TemporaryDirectory() as directory:
            environment = dict(os.environ, XDG_RUNTIME_DIR=directory, XDG_CONFIG_HOME=directory,
                               QT_QPA_PLATFORM="xcb")
            print(f"Idle CPU of tavrino on setup screen 1 under Xvfb, {seconds:.0f} s each, as a share of one "
                  "core (target: online at most 1 % more):")
            offline_share = idle_share([program], environment, seconds, SETUP_BUTTON)
            print(f"  {'offline':<44} {offline_share:6.3f} %")
            online_share = idle_share([program, "--connect", f"127.0.0.1:{port}"], environment, seconds,
                                      SETUP_BUTTON)
            print(f"  {'online, 200 ms, one bit changing every second':<44} {online_share:6.3f} %")
            print(f"  {'difference':<44} {online_share - offline_share:6.3f} %")
            if latency is not None:
                share, proxy_share, reads, polls = through_proxy(program, port, environment, seconds, latency)
                print(f"  {f'online, 200 ms, through {latency:g} ms each way':<44} {share:6.3f} %")
                print(f"  {'difference to offline':<44} {share - offline_share:6.3f} %")
                per_poll = f"{reads / polls:.1f}" if polls else "no poll"
                print(f"  S7 read requests per poll: {per_poll} ({reads} requests, {polls} polls, "
                      f"{polls / seconds:.2f} polls/s); the proxy itself: {proxy_share:.2f} % of a core")
    finally:
        stop.set()
        flipper.join()
        plc.stdin.write("quit\n")
        plc.stdin.flush()
        plc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "tavrino"))
    parser.add_argument("--bare", default=os.path.join(HERE, "..", "build", "release", "bare_window"))
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--online", action="store_true")
    parser.add_argument("--plc", default=os.path.join(HERE, "..", "build", "release", "tavrino-test-plc"))
    parser.add_argument("--latency", type=float, help="with --online: also through a proxy, MS each way")
    args = parser.parse_args()
    if args.latency is not None and not args.online:
        parser.error("--latency goes with --online")
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", SCREEN, sys.executable, *sys.argv])
    program = os.path.abspath(args.program)
    bare = os.path.abspath(args.bare)
    for path in (program,) if args.online else (program, bare):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} not found; build it first (see --help)")

    if args.online:
        online(program, os.path.abspath(args.plc), args.seconds, args.latency)
        return

    owner = None
    with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryFile("w+") as log:
        environment = dict(os.environ, XDG_RUNTIME_DIR=directory, QT_QPA_PLATFORM="xcb")
        text = os.path.join(directory, "clipboard.txt")
        with open(text, "w", encoding="ascii") as file:
            file.write("DB59.DBX146.5")
        try:
            # -quiet keeps xclip in the foreground and logs every request it gets.
            owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet", text], env=environment,
                                     stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
            time.sleep(0.5)
            print(f"Idle CPU of tavrino under Xvfb, {args.seconds:.0f} s each, as a share of one core "
                  "(target <= 0.1 %):")
            for label, command, click in [("main selection", [program], None),
                                          ("setup screen 1, blinking pictures", [program], SETUP_BUTTON),
                                          ("bare Qt window, three widgets blinking", [bare, "--blink"], None)]:
                print(f"  {label:<44} {idle_share(command, environment, args.seconds, click):6.3f} %")

            owner.send_signal(signal.SIGSTOP)
            served_before = requests_served(log)
            resumed = {}

            def resume_owner():
                # While the window still runs: the owner then answers into windows that still exist.
                owner.send_signal(signal.SIGCONT)
                time.sleep(1.5)
                resumed["requests"] = requests_served(log) - served_before
                resumed["alive"] = owner.poll() is None

            share = idle_share([program], environment, args.seconds, before_end=resume_owner)
            print(f"  {'main selection, clipboard owner hangs':<44} {share:6.3f} %")
            print(f"  requests to that owner: {resumed['requests']} (hung, and 1.5 s after SIGCONT); it then "
                  + ("went on serving" if resumed["alive"] else "ended"))
        finally:
            if owner is not None and owner.poll() is None:
                owner.send_signal(signal.SIGCONT)
                owner.terminate()
                owner.wait()


if __name__ == "__main__":
    main()
