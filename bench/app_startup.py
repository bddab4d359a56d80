#!/usr/bin/env python3
"""Start-up, memory and idle CPU of nym-control against a bare Qt window.

Measures, in the same run and on the same Qt platform:
  * start-up to first paint: from just before exec to the first paint the
    program reports (NYM_FIRST_PAINT_MARK, CLOCK_MONOTONIC in both);
  * resident memory (VmRSS) one second after the first paint;
  * CPU time used while idle for 10 s (nym-control runs timer 1 at 20 ms).
It also prints the CPU time each program used up to its first paint: unlike
the wall time, that hardly depends on the machine's load.
The yardstick is bench/bare_window.cpp: a bare Qt Widgets window of the same
size. Targets: start-up and memory at most 1.5 times the bare
window, idle CPU at most 1 % of a core.

Two variants of the bare window show what any Qt program of this kind pays
on the machine before its own work, and are printed as references:
  * with one line of text: Qt's font machinery starting (fontconfig reading
    its configuration, the first font loaded);
  * with an empty 20 ms timer: waking 50 times a second, the floor of the
    idle CPU of any program that has such a timer.
A third variant is the reference window proper: 300 real Qt widgets with
text (150 push buttons, 150 labels). nym-control's CPU to first paint and
resident memory are compared with it (target: at most 1.1 times each).

  bench/app_startup.py [--build build/release] [--runs 7] [--idle 10]

The platform is QT_QPA_PLATFORM when set, else xcb when DISPLAY is set (run
it under xvfb-run for a window server without a screen), else offscreen. On
offscreen a bare window does almost nothing, so there the ratio mostly shows
the cost of decoding the window background; xcb is what a user sees.
A busy machine spreads the figures: look at the load average printed.
"""
import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time



def cpu_seconds(pid):
    """CPU time of all the process's threads, in nanosecond resolution."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run_once(command, env, idle_seconds):
    """Start `command`, wait for its first paint, measure, stop it."""
    start = time.monotonic_ns()
    proc = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    painted = None
    try:
        for line in proc.stderr:
            if line.startswith("first-paint-ns "):
                painted = int(line.split()[1])
                break
        if painted is None:
            raise RuntimeError(f"{command[0]} ended without a first paint (code {proc.wait()})")
        startup_ms = (painted - start) / 1e6
        startup_cpu_ms = cpu_seconds(proc.pid) * 1e3
        time.sleep(1.0)
        rss = rss_kib(proc.pid)
        idle = None
        if idle_seconds:
            before = cpu_seconds(proc.pid)
            time.sleep(idle_seconds)
            idle = (cpu_seconds(proc.pid) - before) / idle_seconds * 100.0
        return startup_ms, rss, idle, startup_cpu_ms
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release",
                        help="the build folder (default build/release, which ./nym.sh test builds)")
    parser.add_argument("--runs", type=int, default=7, help="start-ups of each program (default 7)")
    parser.add_argument("--idle", type=float, default=10.0, help="idle CPU window in seconds (default 10)")
    parser.add_argument("--platform", default=os.environ.get("QT_QPA_PLATFORM") or
                        ("xcb" if os.environ.get("DISPLAY") else "offscreen"))
    args = parser.parse_args()

    nym = os.path.join(args.build, "app", "nym-control")
    bare = os.path.join(args.build, "bench", "bare_window")
    for program in (nym, bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: build the folder first (./nym.sh test builds build/release)")

    data = tempfile.mkdtemp(prefix="nym-bench-")
    platform = args.platform
    if platform == "offscreen":
        # A 1920 x 1200 screen, as under xvfb-run: the offscreen platform's own
        # 800 x 600 would make nym-control scroll its panel.
        config = os.path.join(data, "offscreen.json")
        with open(config, "w") as f:
            json.dump({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1200,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}, f)
        platform = f"offscreen:configfile={config}"
    env = dict(os.environ, QT_QPA_PLATFORM=platform, NYM_FIRST_PAINT_MARK="1", NYM_DATA_DIR=data)
    programs = {"nym": [nym], "bare": [bare], "text": [bare, "--text"], "tick": [bare, "--tick"],
                "widgets": [bare, "--widgets"]}
    results = {name: [] for name in programs}
    idle = {}
    for i in range(args.runs):
        # alternate the order so that caches and load treat them alike; the
        # first round is a warm-up and the only one that measures idle CPU
        order = ["nym", "bare", "text", "widgets", "tick"] if i % 2 == 0 else ["tick", "widgets", "text", "bare", "nym"]
        for name in order:
            if name == "tick" and i > 0:
                continue  # measured for its idle CPU only
            startup, rss, cpu, startup_cpu = run_once(programs[name], env, args.idle if i == 0 else 0)
            if i == 0:
                idle[name] = cpu
            else:
                results[name].append((startup, rss, startup_cpu))

    def summary(name):
        startups = [r[0] for r in results[name]]
        rss = [r[1] for r in results[name]]
        cpu = [r[2] for r in results[name]]
        return statistics.median(startups), min(startups), statistics.median(rss) / 1024.0, statistics.median(cpu)

    def percent(value):
        return "-" if value is None else f"{value:.2f} %"

    nym_start, nym_best, nym_rss, nym_cpu = summary("nym")
    bare_start, bare_best, bare_rss, bare_cpu = summary("bare")
    text_start, _, text_rss, text_cpu = summary("text")
    widgets_start, _, widgets_rss, widgets_cpu = summary("widgets")
    print(f"platform {args.platform}, build {args.build}, {args.runs - 1} measured start-ups each; "
          f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    print(f"{'':24}{'nym-control':>14}{'bare window':>14}{'ratio':>8}{'target':>10}")
    print(f"{'start-up, median':24}{nym_start:>11.1f} ms{bare_start:>11.1f} ms"
          f"{nym_start / bare_start:>8.2f}{'<= 1.5':>10}")
    print(f"{'start-up, best':24}{nym_best:>11.1f} ms{bare_best:>11.1f} ms{nym_best / bare_best:>8.2f}")
    print(f"{'CPU to first paint':24}{nym_cpu:>11.1f} ms{bare_cpu:>11.1f} ms{nym_cpu / bare_cpu:>8.2f}")
    print(f"{'resident memory':24}{nym_rss:>11.1f} MB{bare_rss:>11.1f} MB{nym_rss / bare_rss:>8.2f}{'<= 1.5':>10}")
    print(f"{'idle CPU over %.0f s' % args.idle:24}{percent(idle['nym']):>14}{percent(idle['bare']):>14}"
          f"{'':>8}{'<= 1 %':>10}")
    print("references, bare window variants on this machine:")
    print(f"  with a line of text:    start-up median {text_start:.1f} ms, CPU to first paint {text_cpu:.1f} ms, "
          f"resident memory {text_rss:.1f} MB")
    print(f"  with an empty 20 ms timer: idle CPU {percent(idle['tick'])}")
    print("against the reference window of 300 widgets (150 buttons, 150 labels):")
    print(f"  CPU to first paint  {nym_cpu:.1f} ms / {widgets_cpu:.1f} ms = {nym_cpu / widgets_cpu:.2f}  (target <= 1.1)")
    print(f"  resident memory     {nym_rss:.1f} MB / {widgets_rss:.1f} MB = {nym_rss / widgets_rss:.2f}  (target <= 1.1)")
    print(f"  start-up, median    {nym_start:.1f} ms / {widgets_start:.1f} ms = {nym_start / widgets_start:.2f}")
    ok = (nym_start <= 1.5 * bare_start and nym_rss <= 1.5 * bare_rss and
          (idle["nym"] is None or idle["nym"] <= 1.0))
    print("within the targets" if ok else "OUTSIDE the targets")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
