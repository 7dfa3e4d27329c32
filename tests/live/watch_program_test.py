"""Runs the built tavrino-cli watch against tavrino-test-plc processes, for
what only processes show: a real SIGTERM and SIGINT, a PLC killed with
SIGKILL and started again on its port, a closed pipe, and the UTC offset of
the local time. POSIX only. Usage: watch_program_test.py TAVRINO_CLI
TAVRINO_TEST_PLC"""

import json
import os
import queue
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from datetime import datetime, timedelta, timezone

PROGRAM = None
TEST_PLC = None
DEADLINE = 10  # seconds for anything awaited
SUMMARY = re.compile(r"tavrino-cli: watched 1 PLC for \d+\.\d s\.\ntavrino-cli: (\S+): (\d+) polls?, "
                     r"(\d+) changes?, (\d+) loss(?:es)?\.\n")


class TestPlc:
    """tavrino-test-plc on 127.0.0.1: its port, and the lines it takes."""

    def __init__(self, *options):
        self.process = subprocess.Popen([TEST_PLC, *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)
        words = self.process.stdout.readline().split()
        if words[:1] != ["port"]:
            self.process.kill()
            raise RuntimeError(f"tavrino-test-plc {' '.join(options)} did not start")
        self.port = int(words[1])

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        if self.process.stdout.readline() != "ok\n":
            raise RuntimeError(f"tavrino-test-plc did not take '{line}'")

    def kill(self):
        self.process.kill()
        self.process.communicate()

    def close(self):
        if self.process.poll() is None:
            self.process.communicate("quit\n", timeout=DEADLINE)


class Watch:
    """tavrino-cli watch with TSV on a pipe, its rows read as they come."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([PROGRAM, "watch", *arguments, "--format", "tsv"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.rows = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.rows.put(line.decode("utf-8").rstrip("\n").split("\t"))
        self.rows.put(None)

    def rows_until(self, done):
        """The rows up to the first for which done(row) holds."""
        rows = []
        end = time.monotonic() + DEADLINE
        while not rows or not done(rows[-1]):
            row = self.rows.get(timeout=max(0.0, end - time.monotonic()))
            if row is None:
                raise AssertionError(f"watch ended after {rows}")
            rows.append(row)
        return rows

    def stop(self, signal_number):
        """Sends the signal; the exit status, the rows not read yet and
        standard error."""
        self.process.send_signal(signal_number)
        status = self.process.wait(timeout=DEADLINE)
        self.reader.join(timeout=DEADLINE)
        rest = []
        while (row := self.rows.get_nowait()) is not None:
            rest.append(row)
        _, err = self.process.communicate()
        return status, rest, err.decode("utf-8")


class WatchProgram(unittest.TestCase):
    def test_sigterm_closes_the_json_array_and_writes_the_summary(self):
        plc = TestPlc("--zero")
        self.addCleanup(plc.close)
        plc.send("set 88.5 1")
        # Local time 5:30 ahead of UTC, in POSIX's TZ spelling.
        environment = dict(os.environ, TZ="XYZ-05:30")
        with tempfile.TemporaryFile() as out:
            process = subprocess.Popen([PROGRAM, "watch", f"press=127.0.0.1:{plc.port}", "--interval", "20",
                                        "--timeout", "300", "--format", "json"], stdout=out, stderr=subprocess.PIPE,
                                       env=environment)
            end = time.monotonic() + DEADLINE
            while b'"state"' not in read_all(out) and time.monotonic() < end:
                time.sleep(0.01)
            process.send_signal(signal.SIGTERM)
            _, err = process.communicate(timeout=DEADLINE)
            self.assertEqual(process.returncode, 0, err)
            rows = json.loads(read_all(out).decode("utf-8"))
        self.assertEqual([row["event"] for row in rows], ["connected", "state"])
        self.assertEqual({key: rows[1][key] for key in ("plc", "address", "old", "new")},
                         {"plc": "press", "address": "DB59.DBX88.5", "old": None, "new": 1})
        for row in rows:
            self.assertRegex(row["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+05:30$")
            when = datetime.fromisoformat(row["time"])
            self.assertEqual(when.utcoffset(), timedelta(hours=5, minutes=30))
            self.assertLess(abs(datetime.now(timezone.utc) - when), timedelta(minutes=1))
        summary = SUMMARY.fullmatch(err.decode("utf-8"))
        self.assertIsNotNone(summary, err)
        self.assertEqual(summary.group(1), "press")
        self.assertEqual(summary.group(3, 4), ("0", "0"))

    def test_a_plc_killed_and_started_again_on_its_port(self):
        plc = TestPlc("--zero")
        self.addCleanup(lambda: plc.close())
        plc.send("set 130.0 1")
        where = f"127.0.0.1:{plc.port}"
        watch = Watch(where, "--interval", "20", "--timeout", "300")
        self.addCleanup(lambda: watch.process.poll() is None and watch.process.kill())
        first = watch.rows_until(lambda row: row[2] == "state")
        self.assertEqual([row[1:4] for row in first],
                         [["plc", "event", "address"], [where, "connected", ""], [where, "state", "DB59.DBX130.0"]])

        plc.kill()
        lost = watch.rows_until(lambda row: row[2] == "lost")
        self.assertEqual(len(lost), 1, lost)
        self.assertIn(where, lost[0][6])
        # The new PLC starts with every byte 0: 130.0 changed meanwhile.
        plc = TestPlc("--zero", "--port", str(plc.port))
        again = watch.rows_until(lambda row: row[2] == "connected")
        # Between, a lost row only for another reason (the port refused).
        for row in again[:-1]:
            self.assertEqual(row[2], "lost")
            self.assertNotEqual(row[6], lost[0][6])
        status, rest, err = watch.stop(signal.SIGINT)
        self.assertEqual(status, 0, err)
        # The rows of the poll that found the PLC again, no state rows.
        self.assertEqual([row[2:] for row in rest],
                         [["change", "DB59.DBX130.0", "Einrichtbild 1", "Gruppe 1 / Bewegung 1 / Endlage -",
                           "Einrichtbild1 -> Endlagen", "1", "0"]])
        summary = SUMMARY.fullmatch(err)
        self.assertIsNotNone(summary, err)
        self.assertEqual(summary.group(1, 3, 4), (where, "1", "1"))

    def test_a_closed_pipe_ends_watch_with_status_1_and_says_so(self):
        plc = TestPlc("--zero")
        self.addCleanup(plc.close)
        # Read here without a thread: closing a pipe that another thread
        # reads would wait for that read.
        process = subprocess.Popen([PROGRAM, "watch", f"127.0.0.1:{plc.port}", "--interval", "10"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        watchdog = threading.Timer(3 * DEADLINE, process.kill)
        watchdog.start()
        self.addCleanup(watchdog.cancel)
        self.assertTrue(process.stdout.readline().startswith(b"time,plc,event,"))
        self.assertIn(b",connected,", process.stdout.readline())
        process.stdout.close()
        end = time.monotonic() + DEADLINE
        value = 0
        while process.poll() is None and time.monotonic() < end:
            value ^= 1
            plc.send(f"set 130.0 {value}")
            time.sleep(0.02)
        # Not ended by SIGPIPE (status -13) without a word.
        self.assertEqual(process.wait(timeout=DEADLINE), 1)
        with process.stderr:
            self.assertTrue(process.stderr.read().decode("utf-8").startswith(
                "tavrino-cli: error: could not write the output.\n"))


def read_all(file):
    file.seek(0)
    return file.read()


if __name__ == "__main__":
    PROGRAM, TEST_PLC = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
