"""What the desktop benchmarks share: a virtual display and session bus, a local page
server on 127.0.0.1, fresh homes, and the memory of a whole process tree.

Every time is read from the monotonic clock (time.monotonic, CLOCK_MONOTONIC), which
the server's log, the bench's own marks and the client's trace lines all share.
"""
import http.server
import os
import re
import shutil
import signal
import statistics
import subprocess
import tempfile
import threading
import time
from pathlib import Path

WITH_DISPLAY = Path(__file__).resolve().parent.parent / "tests" / "with_display.sh"


class Display:
    """An Xvfb display and a session bus for the whole bench, so no run pays for
    starting its own and every browser sees the same desktop."""

    def __init__(self):
        self._start_xvfb()
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], capture_output=True, text=True, check=True)
        address, pid = bus.stdout.split()[:2]
        self.bus_address, self.bus_pid = address, int(pid)

    def _start_xvfb(self):
        # The tests' own display helper, held until its input closes.
        self.holder = subprocess.Popen([WITH_DISPLAY, "1920x1080"], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)
        with self.holder.stdout:
            self.display = self.holder.stdout.readline().strip()
        if not self.display:
            raise RuntimeError("Xvfb did not start")

    def _stop_xvfb(self):
        self.holder.stdin.close()
        try:
            self.holder.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.holder.kill()
            self.holder.wait()

    def answers(self):
        """Whether the X server still takes clients."""
        try:
            return subprocess.run(["xdpyinfo", "-display", self.display], capture_output=True,
                                  timeout=10).returncode == 0
        except (OSError, subprocess.TimeoutExpired):
            return False

    def restore(self):
        """A display that answers, started anew when this one no longer does; says which."""
        if self.answers():
            return f"the display {self.display} still answers"
        lost = self.display
        self._stop_xvfb()
        self._start_xvfb()
        return f"the display {lost} was gone; a new one, {self.display}, takes the runs on"

    def close(self):
        os.kill(self.bus_pid, signal.SIGTERM)
        self._stop_xvfb()


class RunFailed(Exception):
    """A run that gave no figures: why, and what the program wrote."""

    def __init__(self, message, output=""):
        super().__init__(message)
        self.output = output


# What a program says when it cannot reach the X server: the client itself, GTK (surf,
# WebKit's web process) and chromium.
DISPLAY_FAILURE = re.compile(r"can(not|'t) open (the )?display|missing x server|"
                             r"unable to open (the )?display", re.I)


def display_failure(display, output):
    """Why a failed run failed for the display, or None when it did not."""
    said = [line.strip() for line in output.splitlines() if DISPLAY_FAILURE.search(line)]
    if not display.answers():
        return f"the display {display.display} does not answer"
    if said:
        return f"it could not open the display {display.display}: {said[-1]}"
    return None


def with_display_retry(label, display, run):
    """run()'s result. A run that fails for the display is reported as an error with its
    cause and run once more, on a display started anew when the old one is gone, so a
    lost display never costs a run; any other failure, or a second one, is reported and
    gives None."""
    for attempt in (1, 2):
        try:
            return run()
        except RunFailed as failure:
            print(f"{label}: error: {failure}", flush=True)
            for line in failure.output.splitlines()[-20:]:
                print("   | " + line.rstrip(), flush=True)
            cause = display_failure(display, failure.output)
            if cause is None:
                return None
            if attempt == 2:
                print(f"{label}: error: failed again for the display: {cause}", flush=True)
                return None
            print(f"{label}: failed for the display ({cause}); {display.restore()}; "
                  "running it once more", flush=True)
    return None


def describe_exit(code):
    if code < 0:
        return f"killed by {signal.Signals(-code).name}"
    return f"exited with status {code}"


def wait_or_exit(server, path, since, process, timeout, who="the client"):
    """The server's first event for `path` after event number `since`; RunFailed when the
    process ends first or `timeout` seconds pass."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = server.wait_for(path, since, timeout=0.2)
        if found:
            return found
        if process.poll() is not None:
            raise RunFailed(f"{who} {describe_exit(process.returncode)} before {path}")
    raise RunFailed(f"no {path} within {timeout} s")


def circumstances(display, process, started):
    """What a failed program leaves to go on: when it failed, whether the display still
    answers, its process tree and the machine's load."""
    tree = ", ".join(f"{name}" for name, _ in tree_by_process(process.pid)) or "none"
    with open("/proc/loadavg") as load:
        average = " ".join(load.read().split()[:3])
    return (f"{time.monotonic() - started:.1f} s after its start; the display "
            f"{'answers' if display.answers() else 'does not answer'}; processes: {tree}; "
            f"load average {average}")


class PageServer:
    """Serves `pages` (path -> bytes) and logs when each path was asked for; POSTs are
    logged with their bodies and answered 204."""

    def __init__(self, port, pages):
        self.pages = pages  # may change while serving
        self.events = []
        self.lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def record(self, body=b""):
                with server.lock:
                    server.events.append((time.monotonic(), self.path, body))

            def do_GET(self):
                self.record()
                page = server.pages.get(self.path.split("?")[0])
                if page is None:
                    self.send_response(404)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                self.record(self.rfile.read(length))
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a browser stopped mid-request: nothing to tell

        self.httpd = Server(("127.0.0.1", port), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def mark(self):
        with self.lock:
            return len(self.events)

    def wait_for(self, path, since, timeout):
        """The first event for `path` after event number `since`: (time, body), or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                for when, asked, body in self.events[since:]:
                    if asked.split("?")[0] == path:
                        return when, body
            time.sleep(0.005)
        return None

    def close(self):
        self.httpd.shutdown()


def fresh_home(display):
    """A temporary home with empty XDG folders; returns (folder, environment)."""
    root = Path(tempfile.mkdtemp(prefix="moorhaven-bench-"))
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": str(root),
        "LANG": os.environ.get("LANG", "C.UTF-8"),
        "DISPLAY": display.display,
        "DBUS_SESSION_BUS_ADDRESS": display.bus_address,
        "XDG_DATA_HOME": str(root / "data"),
        "XDG_CONFIG_HOME": str(root / "config"),
        "XDG_CACHE_HOME": str(root / "cache"),
        "XDG_RUNTIME_DIR": str(root / "runtime"),
    }
    (root / "runtime").mkdir(mode=0o700)
    return root, env


def _children():
    """Parent pid -> child pids, for every process now alive."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    return children


def process_tree(root_pid):
    tree, waiting, children = [], [root_pid], _children()
    while waiting:
        pid = waiting.pop()
        tree.append(pid)
        waiting.extend(children.get(pid, []))
    return tree


def rollup_kib(pid, field):
    """One field of a process's smaps_rollup, in KiB (0 once the process is gone)."""
    return rollup_fields_kib(pid, (field,))[field]


def rollup_fields_kib(pid, fields):
    """{field: KiB} from one read of a process's smaps_rollup (0 once it is gone): the
    kernel walks every mapping of the process for each read."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            text = rollup.read()
    except OSError:
        text = ""
    found = {}
    for field in fields:
        match = re.search(rf"^{field}:\s+(\d+) kB", text, re.M)
        found[field] = int(match.group(1)) if match else 0
    return found


def pss_kib(pid):
    return rollup_kib(pid, "Pss")


def tree_pss_mib(root_pid):
    return sum(pss_kib(pid) for pid in process_tree(root_pid)) / 1024


def tree_by_process(root_pid, field="Pss"):
    """(name, MiB) of `field` for each process of the tree. PSS shares each library page
    among the processes that map it, so another program's WebKit starting or ending
    moves it; "Anonymous" is the process's own memory."""
    return [(name, found[field]) for name, found in tree_fields_by_process(root_pid, (field,))]


def tree_fields_by_process(root_pid, fields):
    """(name, {field: MiB}) for each process of the tree, one read of each."""
    named = []
    for pid in process_tree(root_pid):
        try:
            name = Path(f"/proc/{pid}/comm").read_text().strip()
        except OSError:
            continue
        found = rollup_fields_kib(pid, fields)
        named.append((name, {field: kib / 1024 for field, kib in found.items()}))
    return named


def tree_pss_by_process(root_pid):
    return tree_by_process(root_pid)


def stop_tree(process):
    """Ends a program started in a session of its own, and everything it started."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=5)
            time.sleep(0.2)  # its children leave the group after their parent
            os.killpg(process.pid, signal.SIGKILL)
        except (subprocess.TimeoutExpired, ProcessLookupError):
            continue
        return


def remove_home(root):
    shutil.rmtree(root, ignore_errors=True)


def median(values):
    return statistics.median(values) if values else float("nan")
