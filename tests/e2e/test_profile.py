"""End-to-end tests of the profile: one client per profile, and private to the member."""
import collections
import os
import re
import socket
import stat
import sys
import threading
import time

from harness import DEMO_CLIENT, ClientTest, Home, wait_until

TRIES = 5
# How long the flood of window requests lasts (a longer one shows the rate, not the burst).
FLOOD_SECONDS = float(os.environ.get("MOORHAVEN_E2E_FLOOD_SECONDS", "5"))


def dropped_count(stderr):
    """The connections the client's log says it dropped, and its lines for them."""
    lines = [line for line in stderr.splitlines() if "second start: dropped" in line]
    counts = [int(m.group(1)) if (m := re.search(r"dropped (\d+) more", line)) else 1
              for line in lines]
    return sum(counts), len(lines)


class ProfileTests(ClientTest):
    def wrote(self, site):
        return [r["mark"] for r in site.reports("wrote")]

    def wait_written(self, site, count):
        self.assertTrue(wait_until(lambda: len(self.wrote(site)) >= count, timeout=30),
                        f"{count - len(self.wrote(site))} window(s) never wrote: "
                        f"{site.reports('failed')}")

    def close_all(self, client, windows):
        for window in windows:
            client.close_window(window)
        self.assertEqual(client.wait(timeout=20), 0)

    def test_two_starts_at_once_become_two_windows_of_one_client_and_keep_their_data(self):
        # Started together, two clients each ran an engine over the profile, and local
        # storage written from one window was often gone at the next start.
        site = self.site("shared_profile")
        kept = 0
        for attempt in range(TRIES):
            with self.subTest(attempt=attempt):
                self.home = Home(self.root / f"try-{attempt}")
                written = len(self.wrote(site))
                starts = [self.client(), self.client()]
                ended = wait_until(lambda: [c for c in starts if c.process.poll() is not None],
                                   timeout=30)
                self.assertEqual(len(ended), 1, "not exactly one start was handed over")
                self.assertEqual(ended[0].wait(), 0, ended[0].stderr)
                self.assertEqual(ended[0].stderr, "")
                running = next(c for c in starts if c is not ended[0])
                self.wait_written(site, written + 2)
                windows = wait_until(lambda: len(running.windows()) == 2 and running.windows())
                self.assertTrue(windows, "the running client opened no second window")
                marks = set(self.wrote(site)[written:])
                self.close_all(running, windows)

                again = self.client()
                again.window()
                self.wait_written(site, written + 3)
                state = next(r for r in site.reports("state") if r["mark"] == self.wrote(site)[-1])
                self.close_all(again, again.windows())
                for store in ("cookies", "stored", "indexed"):
                    self.assertLessEqual(marks, set(state[store]), f"{store} lost a window's mark")
                kept += 1
        self.assertEqual(kept, TRIES)

    def test_the_demo_client_and_the_members_client_keep_apart(self):
        # The demo client once shared the member's profile: started beside the member's
        # client it became a window of it, and the demo's site data went into the
        # member's stores. Now each is a program of its own, both ways round.
        site = self.site("shared_profile")
        member = self.client()
        member.window()
        self.wait_written(site, 1)
        demo = self.client(DEMO_CLIENT)
        demo.window()
        self.wait_written(site, 2)
        member_mark, demo_mark = self.wrote(site)
        self.assertEqual(len(member.windows()), 1, "the member's client opened the demo's window")
        demo_state = next(r for r in site.reports("state") if r["mark"] == demo_mark)
        for store in ("cookies", "stored", "indexed"):
            self.assertEqual(demo_state[store], [], f"the demo read the member's {store}")
        self.close_all(demo, demo.windows())
        self.close_all(member, member.windows())
        self.assertTrue((self.home.data / "com.lanternfield.moorhaven.demo" / "EBWebView").is_dir())

        again = self.client()
        again.window()
        self.wait_written(site, 3)
        state = next(r for r in site.reports("state") if r["mark"] == self.wrote(site)[-1])
        self.close_all(again, again.windows())
        for store in ("cookies", "stored", "indexed"):
            self.assertEqual(state[store], [member_mark], f"{store} of the member's profile")

    def test_a_killed_client_leaves_nothing_that_stops_the_next(self):
        # A data folder deeper than a socket address can name, as a member's may be.
        data = self.root / ("d" * 60) / ("e" * 60)
        data.mkdir(parents=True)
        site = self.site("home")
        killed = self.client(XDG_DATA_HOME=str(data))
        killed.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        killed.kill()
        profile = data / "com.lanternfield.moorhaven.desktop"
        self.assertTrue((profile / "instance.lock").exists())

        # The lock is taken over, and with it the start of the one after.
        first = self.client(XDG_DATA_HOME=str(data))
        first.window()
        self.assertTrue(wait_until(lambda: len(site.reports("loaded")) == 2, timeout=20))
        second = self.client(XDG_DATA_HOME=str(data))
        self.assertEqual(second.wait(timeout=20), 0, second.stderr)
        windows = wait_until(lambda: len(first.windows()) == 2 and first.windows())
        self.assertTrue(windows, "the running client opened no second window")
        self.close_all(first, windows)
        self.assertFalse((profile / "instance.socket").exists())

    def test_slow_or_silent_connections_hold_up_neither_the_window_nor_a_second_start(self):
        site = self.site("home")
        first = self.client()
        first.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        # Another program of the member's: fifteen connections that say nothing, and one
        # that writes a byte every 450 ms.
        address = str(self.home.profile() / "instance.socket")
        connections = [socket.socket(socket.AF_UNIX) for _ in range(16)]
        for connection in connections:
            self.addCleanup(connection.close)
            connection.connect(address)
        slow = connections[-1]
        stop = threading.Event()
        self.addCleanup(stop.set)

        def drip():
            while not stop.wait(0.45):
                try:
                    slow.send(b"w")
                except OSError:
                    return
        threading.Thread(target=drip, daemon=True).start()

        # The next start is answered, well within the time it waits.
        second = self.client()
        self.assertEqual(second.wait(timeout=25), 0, second.stderr)
        windows = wait_until(lambda: len(first.windows()) == 2 and first.windows())
        self.assertTrue(windows, "the running client opened no second window")
        # Each of them is dropped, with a line of its own.
        for connection in connections:
            connection.settimeout(10)
            self.assertEqual(connection.recv(64), b"")
        self.close_all(first, windows)
        self.assertEqual(dropped_count(first.stderr)[0], 16, first.stderr)

    def test_a_flood_of_window_requests_opens_a_few_windows_then_one_a_second(self):
        # Another program of the member's writing "window" lines opened 147 windows in 10 s.
        site = self.site("home")
        first = self.client()
        first.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        address = str(self.home.profile() / "instance.socket")
        answers = collections.Counter()
        start = time.monotonic()
        while time.monotonic() - start < FLOOD_SECONDS:
            with socket.socket(socket.AF_UNIX) as asker:
                asker.settimeout(20)
                asker.connect(address)
                asker.sendall(b"window\n")
                answers[asker.recv(64)] += 1
        seconds = time.monotonic() - start
        opened = answers[b"opened\n"]
        print(f"windows: {opened} opened in {seconds:.1f} s of {sum(answers.values())} asked",
              file=sys.stderr)
        # A burst of three, then one a second; every other request hears it is too soon.
        self.assertLessEqual(opened, 3 + seconds + 1)
        self.assertEqual(set(answers), {b"opened\n", b"busy\n"})

        # A real start asks again until it has its window (after the second it takes to
        # be let through, so that its own tries do not count among the refusals below).
        time.sleep(1.0)
        second = self.client()
        self.assertEqual(second.wait(timeout=25), 0, second.stderr)
        windows = wait_until(lambda: len(first.windows()) == opened + 2 and first.windows())
        self.assertTrue(windows, f"{len(first.windows())} windows for {opened + 2}")
        self.close_all(first, windows)
        # Every refusal is counted in the log, in a line a second at most.
        count, lines = dropped_count(first.stderr)
        self.assertEqual(count, answers[b"busy\n"], first.stderr)
        self.assertLessEqual(lines, seconds + 3, first.stderr)

    def test_the_profile_is_private_to_the_member(self):
        site = self.site("shared_profile")
        # A lax umask, as a desktop session often has: the client must not depend on it.
        previous = os.umask(0o022)
        try:
            client = self.client()
        finally:
            os.umask(previous)
        client.window()
        self.wait_written(site, 1)
        self.close_all(client, client.windows())

        profile = self.home.profile()
        found = [profile] + list(profile.rglob("*"))
        self.assertTrue(any(p.name == "cookies.sqlite" for p in found))
        self.assertTrue(any("localstorage" in str(p).lower() for p in found), found)
        self.assertTrue(any("indexeddb" in str(p).lower() for p in found), found)
        opened = [f"{stat.filemode(p.lstat().st_mode)} {p}" for p in found
                  if not p.is_symlink() and p.lstat().st_mode & 0o077]
        self.assertEqual(opened, [], "readable by others")
