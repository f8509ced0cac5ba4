#!/usr/bin/env python3
"""Follows a run of ORVA with the emulated simulator and prints the live aircraft every 10 s.

  python3 tools/traffic_generator/watch_live.py TRACE_FILE LOG_FILE SECONDS [TARGET [PID]]

Reads the emulated simulator's trace (platform/simconnect/emulator.h) as it grows: a live
aircraft is an object created with a callsign not ending in "*" (those are the static ones)
and not removed since. Counts the creations ORVA gave up in Log.txt, which ORVA writes out
every 30 s. Every 10 s one line: seconds since the start of the watch, live aircraft, objects
created and removed so far, creations given up; with PID (ORVA's process) also its CPU use
over those 10 s in % of one core and its peak resident memory so far. At the end: the
simulator time of the first creation and how long after it the live count first reached
TARGET (default 500), and with PID its CPU use over the whole watch.
"""
import os
import sys
import time

GIVEN_UP = "no creation after 30 s, given up"


class Trace:
    def __init__(self, path):
        self.path, self.offset, self.rest = path, 0, b""
        self.live, self.created, self.removed = set(), 0, 0
        self.first_creation, self.reached = None, None

    def poll(self, target):
        try:
            with open(self.path, "rb") as trace:
                trace.seek(self.offset)
                data = trace.read()
        except FileNotFoundError:
            return
        self.offset += len(data)
        lines = (self.rest + data).split(b"\n")
        self.rest = lines.pop()
        for line in lines:
            fields = line.split(b"\t")
            if len(fields) < 3 or fields[1] not in (b"CREATE", b"REMOVE"):
                continue
            if fields[1] == b"CREATE":
                self.created += 1
                if len(fields) >= 5 and not fields[4].endswith(b"*"):
                    self.live.add(fields[2])
                    if self.first_creation is None:
                        self.first_creation = float(fields[0])
                    if self.reached is None and len(self.live) >= target:
                        self.reached = float(fields[0])
            else:
                self.removed += 1
                self.live.discard(fields[2])


def given_up(log_path):
    try:
        with open(log_path, "rb") as log:
            return log.read().decode("latin-1").count(GIVEN_UP)
    except FileNotFoundError:
        return 0


class Process:
    """CPU seconds and peak resident memory of a process, from /proc."""

    def __init__(self, pid):
        self.pid = pid
        self.first = self.last = self.cpu_seconds()
        self.started = self.checked = time.monotonic()

    def cpu_seconds(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):
            return None
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime

    def peak_mb(self):
        try:
            with open(f"/proc/{self.pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1]) / 1024
        except (FileNotFoundError, ProcessLookupError):
            pass
        return None

    def line(self):
        now, cpu = time.monotonic(), self.cpu_seconds()
        if cpu is None or self.last is None:
            return "  process gone"
        percent = 100 * (cpu - self.last) / max(now - self.checked, 1e-9)
        self.last, self.checked = cpu, now
        return f"  cpu {percent:5.1f} %  peak rss {self.peak_mb():6.1f} MB"

    def overall(self):
        if self.last is None or self.first is None:
            return "process gone"
        return f"cpu over the watch {100 * (self.last - self.first) / max(self.checked - self.started, 1e-9):.1f} %"


def main():
    if len(sys.argv) not in (4, 5, 6):
        sys.exit(__doc__)
    trace_path, log_path, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    target = int(sys.argv[4]) if len(sys.argv) >= 5 else 500
    process = Process(int(sys.argv[5])) if len(sys.argv) == 6 else None
    trace = Trace(trace_path)
    start = time.monotonic()
    for tick in range(10, int(seconds) + 1, 10):
        time.sleep(max(0.0, start + tick - time.monotonic()))
        trace.poll(target)
        usage = process.line() if process else ""
        print(f"{tick:5d} s  live {len(trace.live):4d}  created {trace.created:4d}  removed {trace.removed:4d}"
              f"  given up {given_up(log_path)}{usage}", flush=True)
    if trace.first_creation is None:
        print("no live aircraft was created")
    elif trace.reached is None:
        print(f"first creation at {trace.first_creation:.1f} s simulator time; {target} live aircraft not reached")
    else:
        print(f"first creation at {trace.first_creation:.1f} s simulator time; {target} live aircraft "
              f"{trace.reached - trace.first_creation:.1f} s after it")
    if process:
        print(process.overall())


main()
