"""The command bridge in the real client: refused calls against no-op fetches.

A page in the client times 1,000 sequential and 10,000 concurrent refused command calls
against as many no-op fetches of the same custom scheme (a few rounds of each, taking
turns), while the bench samples the PSS of the client's whole process tree: before the
first call, at its peak, and 10 s after the last burst.
"""
import argparse
import json
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import desktop_session as ds  # noqa: E402

PORT = 47391
PAGE = (Path(__file__).resolve().parent / "bridge.html").read_bytes()


class Sampler:
    """Samples the tree's PSS every 100 ms and keeps the largest, and each process's
    largest anonymous memory."""

    def __init__(self, pid):
        self.pid, self.peak, self.running = pid, 0.0, True
        self.peak_anon = {}
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def loop(self):
        while self.running:
            processes = ds.tree_fields_by_process(self.pid, ("Pss", "Anonymous"))
            self.peak = max(self.peak, sum(found["Pss"] for _, found in processes))
            for name, found in processes:
                self.peak_anon[name] = max(self.peak_anon.get(name, 0.0), found["Anonymous"])
            time.sleep(0.1)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.peak


def run_client(args, display, server, number):
    """One client's figures, or None when it failed (a failure for the display is run
    once more)."""
    return ds.with_display_retry(f"client {number}", display,
                                 lambda: measure_client(args, display, server, number))


def measure_client(args, display, server, number):
    home, env = ds.fresh_home(display)
    server.pages.pop("/go", None)
    since = server.mark()
    started = time.monotonic()
    process = subprocess.Popen([args.client], env=env, start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    stderr = []
    reader = threading.Thread(target=lambda: stderr.extend(process.stderr), daemon=True)
    reader.start()
    try:
        # Generous: on a loaded machine, one start right after a stopped client has
        # taken over 30 s (the same client starts in ~5 s otherwise).
        ready = ds.wait_or_exit(server, "/ready", since, process, 90)
        if ready[0] - started > 20:
            print(f"client {number}: slow start, {ready[0] - started:.1f} s to the page's load")
        time.sleep(2.0)  # let the fresh web process settle before the first sample
        before = ds.tree_pss_mib(process.pid)
        before_each = ds.tree_pss_by_process(process.pid)
        before_anon = ds.tree_by_process(process.pid, "Anonymous")
        sampler = Sampler(process.pid)
        server.pages["/go"] = ",".join(args.kinds).encode()
        try:
            done = ds.wait_or_exit(server, "/result", since, process, args.timeout)
        finally:
            peak = sampler.stop()
            peak_anon = sampler.peak_anon
        time.sleep(10.0)
        if process.poll() is not None:
            raise ds.RunFailed(f"the client {ds.describe_exit(process.returncode)} after the bursts")
        after = ds.tree_pss_mib(process.pid)
        after_each = ds.tree_pss_by_process(process.pid)
        after_anon = ds.tree_by_process(process.pid, "Anonymous")
        # Later still, for what the engine's own collector gives back in its own time.
        time.sleep(20.0)
        later = ds.tree_pss_mib(process.pid)
        result = json.loads(done[1])
        if "error" in result:
            raise ds.RunFailed("the page failed: " + result["error"])
    except ds.RunFailed as failure:
        reader.join(timeout=1.0)  # what a client that has just ended wrote last
        raise ds.RunFailed(f"{failure}; {ds.circumstances(display, process, started)}",
                           "".join(stderr)) from None
    finally:
        ds.stop_tree(process)
        ds.remove_home(home)

    line = [f"client {number}:"]
    for mode in ("sequential", "concurrent"):
        times = {kind: ds.median(result[mode][kind]) for kind in args.kinds}
        line.append(f"{mode} " + ", ".join(f"{name} {times[kind]:7.1f} ms" for kind, name in
                                           (("noop", "no-op"), ("refused", "refused")) if kind in times))
        line[-1] += f" ({times['refused'] / times['noop']:4.2f}x);" if len(times) == 2 else ";"
    print(" ".join(line))
    print(f"   tree PSS before {before:6.1f} MiB, peak {peak:6.1f} MiB, 10 s after {after:6.1f} MiB"
          f" ({after - before:+.1f} MiB), 30 s after {later:6.1f} MiB ({later - before:+.1f} MiB)")
    print("   per process, before -> 10 s after: " + ", ".join(
        f"{name} {b:.1f} -> {a:.1f}" for (name, b), (_, a) in zip(before_each, after_each)))
    # Unlike PSS, a process's anonymous memory does not move when others start or end.
    print("   anonymous memory, before -> peak -> 10 s after: " + ", ".join(
        f"{name} {b:.1f} -> {peak_anon.get(name, 0.0):.1f} -> {a:.1f} ({a - b:+.1f})"
        for (name, b), (_, a) in zip(before_anon, after_anon)), flush=True)
    return result, before, peak, after, later


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--client", required=True)
    parser.add_argument("--clients", type=int, default=1, help="clients run one after another")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--only", choices=("noop", "refused"),
                        help="send only this kind of request, to see what it leaves behind")
    args = parser.parse_args()
    args.kinds = [args.only] if args.only else ["noop", "refused"]
    display = ds.Display()
    server = ds.PageServer(PORT, {"/bridge.html": PAGE})
    failed = 0
    try:
        for number in range(1, args.clients + 1):
            if run_client(args, display, server, number) is None:
                failed += 1
    finally:
        server.close()
        display.close()
    print(f"{args.clients - failed} of {args.clients} clients ran to the end; "
          "timings are medians of each page's rounds")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
