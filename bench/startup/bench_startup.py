#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the user waits for: the staged program started in fresh processes under Xvfb, measured
from outside by paintwatch (exec to the finished window, keystroke to last repaint, peak memory,
wake-ups while idle), beside the floors of the same run: a minimal Qt window with a line edit,
reading the file into one fresh buffer, the same file read once by a fresh process in the
program's blocks, and a memmem scan over the abbreviation bytes. Each median comes with its
spread, the lowest and the highest of the runs.

    bench_startup.py BUILD_DIR [--runs N] [--sizes 1000,100000,...] [--idle SECONDS] [--stage DIR]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

KEYS = ["c", "p", "u", "BackSpace", "BackSpace", "BackSpace"]
# The search text after each key, and the pattern its floor scans for.
TEXTS = ["c", "cp", "cpu", "cp", "c", ""]


def parse(output):
    """key=value pairs of paintwatch's lines; keyN lines give lists."""
    values, keys = {}, []
    for line in output.splitlines():
        fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
        if "key_ms" in fields:
            keys.append(float(fields["key_ms"]))
        elif line.startswith("memmem "):
            values["memmem:" + fields["pattern"]] = float(fields["ms"])
        else:
            for k, v in fields.items():
                values[k] = float(v)
    values["keys"] = keys
    return values


class Display:
    def __init__(self, tmp):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(),
                        XDG_RUNTIME_DIR=tmp, QT_QPA_PLATFORM="xcb")
        for name in ("LANG", "LC_ALL", "LANGUAGE"):
            self.env.pop(name, None)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.0)

    def close(self):
        for p in (self.wm, self.xvfb):
            p.send_signal(signal.SIGTERM)
            p.wait()


def median(values):
    values = [v for v in values if v >= 0]
    return statistics.median(values) if values else float("nan")


def spread(values, digits=1):
    """The lowest and the highest of the runs, as "low-high", and how many runs failed (never
    looked finished) when any did; those are left out of the median too."""
    failed = sum(1 for v in values if v < 0)
    values = [v for v in values if v >= 0]
    if not values:
        return "-"
    text = "%.*f-%.*f" % (digits, min(values), digits, max(values))
    return text + (" (%d failed)" % failed if failed else "")


def ratio(a, b):
    return a / b if b > 0 else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="1000,100000,1000000,5000000")
    parser.add_argument("--idle", type=int, default=10)
    parser.add_argument("--stage", help="the program folder (default: BUILD_DIR/stage)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    watch = os.path.join(build, "bench/startup/paintwatch")
    minimal = os.path.join(build, "bench/startup/bench_minimal_window")
    stage = os.path.abspath(args.stage) if args.stage else os.path.join(build, "stage")
    sizes = [int(s) for s in args.sizes.split(",")]

    tmp = tempfile.mkdtemp(prefix="tarvisto-bench-")
    display = Display(tmp)

    def run(*argv, cwd=None):
        done = subprocess.run([watch, *argv], cwd=cwd, env=display.env, capture_output=True,
                              text=True, timeout=600)
        if done.returncode not in (0, 1):
            sys.stderr.write(done.stderr)
            raise SystemExit("paintwatch failed: " + " ".join(argv))
        return parse(done.stdout)

    try:
        minimalRef = os.path.join(tmp, "minimal.ref")
        run("run", minimalRef, "--make-ref", "--", minimal)
        floorRuns = [run("run", minimalRef, "--keys", *KEYS, "--", minimal)
                     for _ in range(args.runs)]
        minimalIdle = run("run", minimalRef, "--idle", str(args.idle), "--", minimal)
        results = []
        for entries in sizes:
            folder = os.path.join(tmp, "stage-%d" % entries)
            shutil.copytree(stage, folder, symlinks=True)
            catalogue = os.path.join(folder, "Einstellungen", "Abkürzungen.ini")
            subprocess.run([watch, "gen", catalogue, str(entries)], check=True)
            size = os.path.getsize(catalogue)
            ref = os.path.join(tmp, "program-%d.ref" % entries)
            run("run", ref, "--make-ref", "--", "./Tarvisto", cwd=folder)
            program, minimals, reads = [], [], []
            for _ in range(args.runs):
                program.append(run("run", ref, "--keys", *KEYS, "--", "./Tarvisto", cwd=folder))
                minimals.append(run("run", minimalRef, "--keys", *KEYS, "--", minimal))
                reads.append(run("read", catalogue))
                reads[-1].update(run("readproc", catalogue))
            idle = run("run", ref, "--idle", str(args.idle), "--", "./Tarvisto", cwd=folder)
            floors = run("memmem", catalogue, "11", "c", "cp", "cpu")
            results.append((entries, size, program, minimals + floorRuns, reads, idle, floors))
            shutil.rmtree(folder)
            sys.stderr.write("measured %d entries\n" % entries)
    finally:
        display.close()
        shutil.rmtree(tmp, ignore_errors=True)

    print("\nStart-up, exec to the finished window (medians of %d fresh processes, ms; "
          "lowest-highest below each)" % args.runs)
    print("%10s %9s %13s %13s %13s %13s %8s %8s" % (
        "entries", "file MB", "program", "minimal", "read", "read proc", "ratio", "ratio 2"))
    for entries, size, program, minimals, reads, idle, floors in results:
        ps = [r["startup_ms"] for r in program]
        ms = [r["startup_ms"] for r in minimals]
        fs = [r["read_ms"] for r in reads]
        qs = [r["readproc_ms"] for r in reads]
        p, m, f, q = median(ps), median(ms), median(fs), median(qs)
        print("%10d %9.1f %13.1f %13.1f %13.2f %13.2f %8.2f %8.2f" % (
            entries, size / 2**20, p, m, f, q, ratio(p - m, f), ratio(p - m, q)))
        print("%10s %9s %13s %13s %13s %13s" % ("", "", spread(ps), spread(ms), spread(fs, 2),
                                                spread(qs, 2)))
    print("ratio = (program - minimal window) / reading the file into one fresh buffer; "
          "ratio 2 = the same / a fresh process reading the file once in the program's blocks; "
          "goal at 1M and 5M: <= 1.5")

    print("\nKeystrokes, key to last repaint (medians, ms; lowest-highest beside); ratio = "
          "(program - minimal line edit) / memmem floor; goal at 1M and 5M: <= 2 for every key")
    print("%10s %8s %9s %13s %9s %13s %9s %8s" % ("entries", "text", "program", "spread",
                                                 "minimal", "spread", "memmem", "ratio"))
    for entries, size, program, minimals, reads, idle, floors in results:
        for k, text in enumerate(TEXTS):
            ps = [r["keys"][k] for r in program if len(r["keys"]) > k]
            ms = [r["keys"][k] for r in minimals if len(r["keys"]) > k]
            p, m = median(ps), median(ms)
            f = floors.get("memmem:" + text, 0.0)
            label = ("first " if k == 0 else "") + (text or "(empty)")
            print("%10d %8s %9.2f %13s %9.2f %13s %9.3f %8s" % (
                entries, label, p, spread(ps, 2), m, spread(ms, 2), f,
                "%.2f" % ratio(p - m, f) if f > 0 else "-"))

    print("\nPeak memory (VmHWM, MB; lowest-highest below) and wake-ups of the main thread in "
          "%d s of idling" % args.idle)
    print("%10s %9s %13s %13s %9s %8s %8s" % ("entries", "file MB", "after start", "after keys",
                                             "minimal", "ratio", "wake-ups"))
    m = median([r["hwm_end_kb"] for r in floorRuns]) / 1024
    for entries, size, program, minimals, reads, idle, floors in results:
        starts = [r["hwm_start_kb"] / 1024 for r in program]
        ends = [r["hwm_end_kb"] / 1024 for r in program]
        start, end = median(starts), median(ends)
        print("%10d %9.1f %13.1f %13.1f %9.1f %8.2f %8d" % (
            entries, size / 2**20, start, end, m, ratio(end - m, size / 2**20),
            idle["idle_wakeups"]))
        print("%10s %9s %13s %13s" % ("", "", spread(starts), spread(ends)))
    print("ratio = (peak after the keys - minimal window's) / file size; goal <= 1.15. "
          "Minimal window idle: %d wake-ups. Wake-ups goal: 0" % minimalIdle["idle_wakeups"])


if __name__ == "__main__":
    main()
