"""Helpers for driving the real Linux client under Xvfb against the local test site.

Every test gets its own temporary home: XDG data (the client's profile lives there),
XDG config with a recording stand-in for the system's default handlers, and the log of
the test site's server. Nothing outside that folder is touched.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SITE_SERVER = HERE.parent / "site" / "server.py"
WITH_DISPLAY = HERE.parent / "with_display.sh"
CLIENT = os.environ.get("MOORHAVEN_E2E_CLIENT", "")
FAULTY_CLIENT = os.environ.get("MOORHAVEN_E2E_FAULTY_CLIENT", "")
DEMO_CLIENT = os.environ.get("MOORHAVEN_E2E_DEMO_CLIENT", "")
CLOSE_WINDOW = os.environ.get("MOORHAVEN_E2E_CLOSE_WINDOW", "")
BACKEND_HOST = os.environ.get("MOORHAVEN_E2E_BACKEND_HOST", "")
DRAG_SOURCE = os.environ.get("MOORHAVEN_E2E_DRAG_SOURCE", "")
NOTIFICATION_SERVER = os.environ.get("MOORHAVEN_E2E_NOTIFICATION_SERVER", "")
# The build's desktop entry, with its translations.
DESKTOP_ENTRY = os.environ.get("MOORHAVEN_E2E_DESKTOP_ENTRY", "")
SITE = "http://127.0.0.1:47251"
ELSEWHERE = "http://localhost:47252"
IDENTIFIER = "com.lanternfield.moorhaven.desktop"


def wait_until(probe, timeout=30.0, step=0.1):
    """Polls `probe` until it returns something truthy; returns that, or None at the end."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


class Home:
    """A temporary user: XDG folders, the recorder stand-in and its log."""

    SCHEMES = ("http", "https", "mailto", "tel")
    # Opening a downloaded file or its folder goes to the recorder too.
    TYPES = ("text/plain", "inode/directory")

    def __init__(self, root: Path):
        self.root = root
        self.data = root / "data"
        self.config = root / "config"
        self.shared = root / "share"
        self.recorded_log = root / "handed-out.log"
        self.downloads = root / "downloads"
        for folder in (self.data / "applications", self.config, self.shared):
            folder.mkdir(parents=True, exist_ok=True)
        # The system's shared data without its applications: schemas, MIME data and
        # themes stay, but no installed program can answer instead of the recorder.
        for entry in Path("/usr/share").iterdir():
            if entry.name != "applications":
                (self.shared / entry.name).symlink_to(entry)
        # The recording stand-in for the browser, mail and telephone handlers.
        recorder = root / "record.sh"
        recorder.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.recorded_log}"\n')
        recorder.chmod(0o755)
        (self.data / "applications" / "recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Recorder\n"
            f"Exec={recorder} %u\n"
            "MimeType=" + "".join(f"{t};" for t in self.handled()) + "\n")
        (self.config / "mimeapps.list").write_text(
            "[Default Applications]\n" + "".join(f"{t}=recorder.desktop\n" for t in self.handled()))
        (self.config / "user-dirs.dirs").write_text(f'XDG_DOWNLOAD_DIR="{self.downloads}"\n')

    def handled(self):
        return [f"x-scheme-handler/{s}" for s in self.SCHEMES] + list(self.TYPES)

    def env(self):
        env = dict(os.environ)
        env.update({
            "XDG_DATA_HOME": str(self.data),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_CACHE_HOME": str(self.root / "cache"),
            # No system-wide handler may answer instead of the recorder.
            "XDG_DATA_DIRS": str(self.shared),
            "XDG_CONFIG_DIRS": str(self.root / "no-config"),
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
        })
        return env

    def handed_out(self):
        if not self.recorded_log.exists():
            return []
        return self.recorded_log.read_text().splitlines()

    def profile(self):
        return self.data / IDENTIFIER


class Site:
    """The test site's server, serving one scenario, and its log."""

    def __init__(self, root: Path, scenario: str):
        self.log = root / f"site-{scenario}.jsonl"
        self.process = subprocess.Popen(
            [sys.executable, str(SITE_SERVER), "--scenario", scenario, "--log", str(self.log)])
        if not wait_until(lambda: self.entries(kind="ready"), timeout=10):
            raise RuntimeError("the test site did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def entries(self, **match):
        if not self.log.exists():
            return []
        found = []
        for line in self.log.read_text().splitlines():
            entry = json.loads(line)
            if all(entry.get(k) == v for k, v in match.items()):
                found.append(entry)
        return found

    def reports(self, event=None):
        return [e["report"] for e in self.entries(kind="report")
                if event is None or e["report"].get("event") == event]

    def wait_report(self, event, timeout=30.0, where=lambda r: True):
        found = wait_until(lambda: [r for r in self.reports(event) if where(r)], timeout=timeout)
        return found[0] if found else None

    def requests(self, site=None):
        return [e for e in self.entries(kind="request") if site is None or e["site"] == site]


class Client:
    """One run of a client executable."""

    def __init__(self, command, home: Home, **env):
        # A variable given as None is left out.
        env = {k: v for k, v in {**home.env(), **env}.items() if v is not None}
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)

    def windows(self, name="Moorhaven"):
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                                f"^{name}$"], capture_output=True, text=True)
        return [int(w) for w in found.stdout.split()]

    def window(self, name="Moorhaven", timeout=40.0):
        found = wait_until(lambda: self.windows(name), timeout=timeout)
        if not found:
            raise AssertionError("the client opened no window")
        return found[0]

    def close_window(self, window):
        subprocess.run([CLOSE_WINDOW, str(window)], check=True)

    def wait(self, timeout=15.0):
        try:
            out, err = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise
        self.stdout, self.stderr = out, err
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.communicate()


def child_processes(parent, name):
    """The ids of the processes called `name` among the descendants of `parent`."""
    parents = {}
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        ppid = int(text[text.rindex(")") + 2:].split()[1])
        parents[int(stat.parent.name)] = (ppid, comm)
    def descends(pid):
        while pid in parents and pid != parent:
            pid = parents[pid][0]
        return pid == parent
    return sorted(pid for pid, (_, comm) in parents.items() if comm == name and descends(pid))


def geometry(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        if key in ("Width", "Height"):
            values[key] = int(value)
    return values.get("Width"), values.get("Height")


class ClientTest(unittest.TestCase):
    """A temporary home per test, and clean-up of whatever the test started."""

    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="moorhaven-e2e-"))
        self.home = Home(self.root)
        self._started = []

    def tearDown(self):
        for thing in reversed(self._started):
            (thing.kill if isinstance(thing, Client) else thing.stop)()
        shutil.rmtree(self.root, ignore_errors=True)

    def site(self, scenario):
        site = Site(self.root, scenario)
        self._started.append(site)
        return site

    def client(self, *command, **env):
        client = Client(list(command) or [CLIENT], self.home, **env)
        self._started.append(client)
        return client

    def use_display(self, screen, window_manager=False):
        """Points this test's X clients (the client, xdotool, xwininfo) at a display of
        their own from with_display.sh, `screen` ("WxH") large and with a window manager
        when asked, until the test ends."""
        helper = subprocess.Popen([WITH_DISPLAY, *["--window-manager"] * window_manager, screen],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        # Its input closed, the helper takes the display down.
        self.addCleanup(helper.wait)
        self.addCleanup(helper.stdin.close)
        with helper.stdout:
            display = helper.stdout.readline().strip()
        if not display:
            raise AssertionError(f"no virtual display of {screen}")
        self.addCleanup(os.environ.__setitem__, "DISPLAY", os.environ["DISPLAY"])
        os.environ["DISPLAY"] = display

    def session_bus(self):
        """The address of a session bus of this test's own, gone when the test ends."""
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                  stdout=subprocess.PIPE, text=True)
        self.addCleanup(daemon.wait)
        self.addCleanup(daemon.kill)
        return daemon.stdout.readline().strip()

    def close_and_wait(self, client):
        client.close_window(client.window())
        self.assertEqual(client.wait(), 0)
