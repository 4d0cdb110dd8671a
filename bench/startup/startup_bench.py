"""Start-up and memory of the Linux client beside surf and chromium --app.

Each run starts one browser with a fresh home (and so a fresh profile) on a small local
page and takes two figures: the time from exec to the page's onload (a beacon the page
sends to the bench's server) and the proportional set size (PSS) of the browser's whole
process tree one second after that. The browsers take turns run by run, so a change in
the machine's load falls on all three alike; medians are printed with the ratios to
surf and to chromium. The client runs twice in each round: as it decides by itself
("client"), and forced onto the GPU path with MOORHAVEN_HARDWARE_ACCELERATION=on
("client-gl"), which is what the engine does when left alone; on a machine without a
GPU the two show what the software path saves. --baseline-client adds another build of
the client to the turns, so a change is measured against the code before it under the
same load.

Every browser draws the client's window size, 1280x820: chromium is asked with
--window-size, and surf, whose window is a fixed 800x600, is resized by a preloaded
library (--surf-own-size leaves it at 800x600). The memory and the drawing of a page grow
with the window's area, so browsers at two sizes would measure the sizes.

--breakdown runs only the client, with a preloaded library that timestamps its steps,
and prints the median time of each step, with the rendering path the client chose and
what deciding it cost (its own debug lines).
"""
import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import desktop_session as ds  # noqa: E402

PORT = 47390
WINDOW_SIZE = (1280, 820)  # the client's main window
ADDRESS = f"http://127.0.0.1:{PORT}/bench.html"
PAGE = b"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Start-up bench</title>
<style>body{font:16px sans-serif;margin:2em;max-width:40em}h1{color:#2b5d4f}</style>
</head><body><h1>Moorhaven</h1>
<p>A small page: some text, a style sheet and a script that says when it has loaded.</p>
<ul><li>one</li><li>two</li><li>three</li></ul>
<script>
addEventListener('load', () => { fetch('/onload', {method: 'POST', body: 'loaded'}); });
</script></body></html>
"""


def commands(args, home):
    return {
        "client": [args.client],
        "client-gl": [args.client],
        "baseline": [args.baseline_client],
        "surf": ["surf", ADDRESS],
        "chromium": ["chromium", f"--app={ADDRESS}", f"--user-data-dir={home}/chromium",
                     "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                     f"--window-size={WINDOW_SIZE[0]},{WINDOW_SIZE[1]}"] + (["--no-sandbox"] if os.getuid() == 0 else []),
    }


def run_once(name, display, server, args, preload=None):
    """One start's figures, or None when it failed (a failure for the display is run once
    more)."""
    return ds.with_display_retry(name, display,
                                 lambda: measure_once(name, display, server, args, preload))


def measure_once(name, display, server, args, preload):
    home, env = ds.fresh_home(display)
    if preload:
        env["LD_PRELOAD"] = preload
    if name == "client-gl":
        env["MOORHAVEN_HARDWARE_ACCELERATION"] = "on"
    if preload:
        env["G_MESSAGES_DEBUG"] = "moorhaven"
    if name == "surf" and not args.surf_own_size:
        env["LD_PRELOAD"] = args.window_size_library
        env["MOORHAVEN_BENCH_WINDOW_SIZE"] = f"{WINDOW_SIZE[0]}x{WINDOW_SIZE[1]}"
    argv = commands(args, home)[name]
    since = server.mark()
    # Files, not pipes, so a talkative browser never blocks on a full pipe; GLib writes
    # the client's debug lines to standard output, the trace library to standard error.
    out_path, err_path = home / "stdout.txt", home / "stderr.txt"
    started = time.monotonic()
    with open(out_path, "w") as out, open(err_path, "w") as err:
        process = subprocess.Popen(argv, env=env, start_new_session=True, stdout=out,
                                   stderr=err)
    try:
        try:
            loaded = ds.wait_or_exit(server, "/onload", since, process, 30, who=name)
        except ds.RunFailed as failure:
            raise ds.RunFailed(f"{failure}; {ds.circumstances(display, process, started)}",
                               err_path.read_text(errors="replace")) from None
        page = server.wait_for("/bench.html", since, timeout=0.01)
        time.sleep(1.0)
        result = {
            "onload_ms": (loaded[0] - started) * 1000,
            "page_request_ms": (page[0] - started) * 1000 if page else float("nan"),
            "pss_mib": ds.tree_pss_mib(process.pid),
            "processes": ds.tree_pss_by_process(process.pid),
            "started": started,
        }
    finally:
        ds.stop_tree(process)
        trace = err_path.read_text(errors="replace")
        debug = out_path.read_text(errors="replace")
        ds.remove_home(home)
    if preload:
        result["trace"] = [
            (float(parts[1]) - started, " ".join(parts[2:]))
            for parts in (line.split() for line in trace.splitlines())
            if parts[:1] == ["startup-trace"]
        ]
        result["rendering"] = [line.split("moorhaven-DEBUG: ", 1)[1].split(": ", 1)[1]
                               for line in debug.splitlines() if "moorhaven-DEBUG: " in line]
    return result


def compare(args, display, server):
    names = ["client", "client-gl", "surf", "chromium"] + (["baseline"] if args.baseline_client else [])
    results = {name: [] for name in names}
    for run in range(args.runs):
        # Each round in another order, so no browser always follows the same one.
        order = names[run % len(names):] + names[:run % len(names)]
        for name in order:
            result = run_once(name, display, server, args)
            if result is None:
                print(f"run {run + 1} {name}: lost", flush=True)
                continue
            results[name].append(result)
            print(f"run {run + 1} {name:9} onload {result['onload_ms']:7.1f} ms"
                  f"  tree PSS {result['pss_mib']:6.1f} MiB", flush=True)
    medians = {name: (ds.median([r["onload_ms"] for r in rs]), ds.median([r["pss_mib"] for r in rs]))
               for name, rs in results.items()}
    surf_time, surf_pss = medians["surf"]
    chromium_time, chromium_pss = medians["chromium"]
    print(f"\nmedians of {args.runs} interleaved runs (exec to onload; tree PSS 1 s after load)")
    for name in names:
        onload, pss = medians[name]
        print(f"  {name:9} {onload:7.1f} ms  {onload / surf_time:5.2f}x surf"
              f" {onload / chromium_time:5.2f}x chromium"
              f"   {pss:6.1f} MiB  {pss / surf_pss:5.2f}x surf {pss / chromium_pss:5.2f}x chromium")
    print("  tree PSS by process (medians):")
    for name in names:
        by_process = {}
        for r in results[name]:
            summed = {}
            for process, pss in r["processes"]:
                summed[process] = summed.get(process, 0.0) + pss
            for process, pss in summed.items():
                by_process.setdefault(process, []).append(pss)
        print(f"    {name:9} " + ", ".join(
            f"{process} {ds.median(values):.1f} MiB" for process, values in by_process.items()))
    print(f"  load average while running: {os.getloadavg()[0]:.2f} "
          f"(other work on the machine shifts every figure; the ratios matter)")


def breakdown(args, display, server):
    marks_of_runs, runs_rendering, last = [], [], None
    for run in range(args.runs):
        result = run_once("client", display, server, args, preload=args.trace_library)
        if result is None:
            print(f"run {run + 1}: lost", flush=True)
            continue
        last = result
        marks = {}
        for when, step in result["trace"]:
            marks.setdefault(step, when * 1000)
        marks["page requested"] = result["page_request_ms"]
        marks["onload"] = result["onload_ms"]
        marks_of_runs.append(marks)
        runs_rendering.append(result["rendering"])
        print(f"run {run + 1}: onload {result['onload_ms']:.1f} ms", flush=True)
    steps = {step for marks in marks_of_runs for step in marks}
    medians = {step: ds.median([m[step] for m in marks_of_runs if step in m]) for step in steps}
    print(f"\nclient start-up, medians of {len(marks_of_runs)} runs: ms after exec, and since the step before")
    previous = 0.0
    for step in sorted(steps, key=medians.get):
        print(f"  {step:28} {medians[step]:7.1f}  {medians[step] - previous:+7.1f}")
        previous = medians[step]
    if marks_of_runs:
        # The client's own debug lines: how long deciding took on its thread, and how
        # long start-up waited for it at the web view's creation.
        def figure(key):
            return ds.median([float(line.split(key)[1].split()[0]) for r in runs_rendering
                              for line in r if key in line])
        chosen = last["rendering"][-1].split(",")[0] if last["rendering"] else "rendering path: ?"
        print(f"  {chosen}"
              f"; deciding took {figure('decided in '):.2f} ms on its own thread,"
              f" start-up waited {figure('waited '):.2f} ms for it (medians)")
        print("  PSS 1 s after load, per process (last run): " + ", ".join(
            f"{name} {pss:.1f} MiB" for name, pss in last["processes"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--client", required=True)
    parser.add_argument("--trace-library", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--baseline-client",
                        help="another build of the client (an older commit, say), run in turn too")
    parser.add_argument("--window-size-library", required=True)
    parser.add_argument("--surf-own-size", action="store_true",
                        help="leave surf's window at its own 800x600")
    parser.add_argument("--breakdown", action="store_true")
    args = parser.parse_args()
    args.trace_library = os.path.abspath(args.trace_library)
    args.window_size_library = os.path.abspath(args.window_size_library)
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    display = ds.Display()
    server = ds.PageServer(PORT, {"/bench.html": PAGE})
    try:
        (breakdown if args.breakdown else compare)(args, display, server)
    finally:
        server.close()
        display.close()


if __name__ == "__main__":
    main()
