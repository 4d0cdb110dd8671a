"""End-to-end tests of what WebKitGTK leaves to the Linux client: permission prompts,
downloads, full screen, script dialogs, spelling, and the pages for a dead web process
or a failed load."""
import ctypes
import os
import shutil
import signal
import stat
import subprocess
import time

from harness import NOTIFICATION_SERVER, SITE, ClientTest, child_processes, geometry, wait_until

WEB_PROCESS = "WebKitWebProces"  # as the kernel shortens it


def keys(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def position(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return [int(line.split(":")[1]) for line in info.splitlines()
            if line.strip().startswith(("Absolute upper-left X", "Absolute upper-left Y"))]


def click_page():
    subprocess.run(["xdotool", "mousemove", "640", "400", "click", "1"], check=True)


def press_until(key, probe, timeout=15.0):
    """Presses `key` until `probe` holds: the prompt it answers may not be up yet."""
    return wait_until(lambda: probe() or keys(key), timeout=timeout, step=0.7)


class PromptTests(ClientTest):
    def test_permission_answers_are_asked_once_and_remembered(self):
        site = self.site("permissions")
        bus = self.session_bus()
        service = subprocess.Popen([NOTIFICATION_SERVER], stdout=subprocess.PIPE, text=True,
                                   env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": bus})
        self.addCleanup(service.kill)
        self.assertEqual(service.stdout.readline(), "ready\n")
        first = self.client(DBUS_SESSION_BUS_ADDRESS=bus)
        window = first.window()
        state = site.wait_report("permission-state")
        self.assertEqual(state, {**state, "notification": "default", "query": "prompt",
                                 "geolocation": "prompt"})
        click_page()
        # Unanswered, nothing is decided.
        time.sleep(1.0)
        self.assertEqual(site.reports("notifications-answered"), [])
        answer_prompt(window, "alt+a")
        self.assertEqual(site.wait_report("notifications-answered")["answer"], "granted")
        answer_prompt(window, "alt+b")
        self.assertIsNotNone(site.wait_report("geolocation-answered"))
        self.assertEqual(site.reports("geolocation-answered")[0], {
            **site.reports("geolocation-answered")[0], "allowed": False, "code": 1})

        # The page's notification reached the desktop's notification service.
        self.assertEqual(service.stdout.readline(),
                         "notify\tMoorhaven test notification\tHello from the site\n")
        self.close_and_wait(first)

        answers = self.home.profile() / "permissions.json"
        self.assertEqual(answers.stat().st_mode & 0o777, 0o600)

        # Asked once: the next run knows both answers before the page asks.
        second = self.client()
        second.window()
        self.assertTrue(wait_until(lambda: len(site.reports("permission-state")) == 2))
        click_page()
        state = wait_until(lambda: len(site.reports("permission-state")) == 2 and
                           site.reports("permission-state")[1])
        # (The engine itself reports a refused location as "prompt" to the page.)
        self.assertEqual(state, {**state, "notification": "granted", "query": "granted"})
        self.assertTrue(wait_until(lambda: len(site.reports("geolocation-answered")) == 2))
        self.assertEqual(site.reports("notifications-answered")[1]["answer"], "granted")
        self.assertEqual(site.reports("geolocation-answered")[1]["code"], 1)
        self.close_and_wait(second)

    def test_a_double_click_cannot_answer_a_prompt(self):
        # The page asks on the press of a click, and Allow appears under the pointer: the
        # second click of a double-click must not answer the question.
        site = self.site("prompt_double_click")
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        click_page()
        allow = wait_until(lambda: allow_button(window))
        self.assertTrue(allow, "no prompt was shown")
        # The next press shows the page anew, unanswered, to ask again there.
        click_page()
        self.assertTrue(wait_until(lambda: len(site.reports("loaded")) == 2))
        again = lambda r: r["page"].endswith("?again")
        subprocess.run(["xdotool", "mousemove", "--window", str(window), *map(str, allow),
                        "click", "1"], check=True)
        # The second click, the moment Allow is drawn.
        pixel = Pixel(window)
        self.assertTrue(wait_until(lambda: pixel(*allow) < 100, timeout=5, step=0.005))
        subprocess.run(["xdotool", "click", "1"], check=True)
        time.sleep(1.5)
        self.assertEqual([r for r in site.reports("answered") if again(r)], [])
        # Up for a moment, the prompt takes the member's click.
        subprocess.run(["xdotool", "click", "1"], check=True)
        self.assertEqual(site.wait_report("answered", where=again)["answer"], "granted")
        self.close_and_wait(client)

    def test_full_screen_stays_inside_the_window(self):
        site = self.site("fullscreen")
        # A window manager, or no window could go full screen in the first place.
        self.use_display("1920x1080", window_manager=True)
        client = self.client()
        window = client.window()
        time.sleep(0.5)
        placed = position(window)
        self.assertIsNotNone(site.wait_report("loaded"))
        click_page()
        entered = site.wait_report("fullscreen", where=lambda r: r["element"])
        self.assertIsNotNone(entered, f"reports: {site.reports()}")
        self.assertEqual(entered["element"], "stage")
        self.assertEqual(entered["stage"], [1280, 820])
        self.assertEqual((geometry(window), position(window)), ((1280, 820), placed))
        keys("Escape")
        left = site.wait_report("fullscreen", where=lambda r: not r["element"])
        self.assertIsNotNone(left, "Escape did not leave full screen")
        self.assertEqual(left["stage"], [200, 100])
        self.assertEqual((geometry(window), position(window)), ((1280, 820), placed))
        self.close_and_wait(client)

    def test_download_is_saved_under_a_free_name_and_shown(self):
        site = self.site("download")
        self.home.downloads.mkdir()
        (self.home.downloads / "report.txt").write_text("already here")
        # The profile is private, but a download gets the member's usual modes.
        previous = os.umask(0o022)
        try:
            client = self.client(DBUS_SESSION_BUS_ADDRESS=self.session_bus())
        finally:
            os.umask(previous)
        client.window()
        saved = self.home.downloads / "report (1).txt"
        self.assertTrue(wait_until(lambda: saved.exists() and saved.read_text() == "Moorhaven report\n"))
        self.assertTrue(wait_until(lambda: stat.S_IMODE(saved.stat().st_mode) == 0o644),
                        oct(saved.stat().st_mode))
        self.assertEqual((self.home.downloads / "report.txt").read_text(), "already here")
        # The bar shows the file: its Open button hands it to the system.
        self.assertTrue(press_until("alt+o", lambda: any("report (1).txt" in line or
                                                          "report%20(1).txt" in line
                                                          for line in self.home.handed_out())),
                        f"handed out: {self.home.handed_out()}")
        # Show in folder: with no file manager on the bus, the folder itself.
        folder = self.home.downloads.as_uri()
        self.assertTrue(press_until("alt+f", lambda: any(line.rstrip("/") in (folder, str(self.home.downloads))
                                                          for line in self.home.handed_out())),
                        f"handed out: {self.home.handed_out()}")
        # Not a navigation away: the page is still there.
        count = len(site.reports("still-here"))
        self.assertTrue(wait_until(lambda: len(site.reports("still-here")) > count + 1))
        self.assertEqual({r["page"] for r in site.reports()}, {f"{SITE}/scenarios/download.html"})
        self.close_and_wait(client)

    def test_failed_download_leaves_no_file(self):
        site = self.site("broken_download")
        client = self.client()
        client.window()
        self.assertTrue(wait_until(lambda: any(r["path"] == "/broken-download"
                                               for r in site.requests())))
        time.sleep(2.0)
        self.assertEqual(list(self.home.downloads.glob("broken*")), [])
        # Its row offers nothing to open.
        keys("alt+o")
        time.sleep(1.0)
        self.assertEqual(self.home.handed_out(), [])
        self.close_and_wait(client)

    def test_a_page_downloads_one_file_by_itself_and_asks_before_more(self):
        site = self.site("download_flood")
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        saved = lambda: sorted(p.name for p in self.home.downloads.iterdir())
        self.assertTrue(wait_until(lambda: self.home.downloads.exists() and saved()))
        time.sleep(5.0)  # the page clicks on all the while
        self.assertEqual(saved(), ["flood.txt"])
        # Allowed, the downloads that waited go on; the bar shows the latest few of them.
        keys("alt+a")
        self.assertTrue(wait_until(lambda: len(saved()) > 5), saved())
        self.assertTrue(wait_until(lambda: 200 < bar_top(window) < 820), bar_top(window))
        # And clears them all at once.
        keys("alt+c")
        self.assertTrue(wait_until(lambda: bar_top(window) == 820), bar_top(window))
        self.close_and_wait(client)

    def test_what_a_site_used_lasts_through_its_reloads_and_typing_buys_nothing(self):
        # A page that downloads once and reloads itself, sixty times: one file, then the
        # question, which the reloads leave standing.
        site = self.site("download_reload")
        client = self.client()
        window = client.window()
        saved = lambda: sorted(p.name for p in self.home.downloads.iterdir())
        self.assertTrue(wait_until(lambda: self.home.downloads.exists() and saved()))
        self.assertTrue(wait_until(lambda: len(site.reports("loaded")) >= 6, timeout=60),
                        site.reports("loaded"))
        self.assertEqual(saved(), ["again.txt"])
        self.assertTrue(wait_until(lambda: bar_top(window) < 820), "no question was asked")
        self.close_and_wait(client)

        # Keys typed into a field are no answer: the page's downloads at each key wait.
        shutil.rmtree(self.home.downloads)
        site = self.site("download_typing")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        click_page()  # into the field; what the click buys lapses before the typing
        time.sleep(6.0)
        subprocess.run(["xdotool", "type", "--delay", "200", "hello"], check=True)
        self.assertTrue(wait_until(lambda: len(site.reports("key")) == 5))
        time.sleep(2.0)
        self.assertEqual(saved(), ["typed.txt"])
        self.close_and_wait(client)

    def test_closing_the_page_stops_its_downloads_and_long_names_fit(self):
        site = self.site("download_close")
        client = self.client()
        client.window()
        written = lambda: sum(p.stat().st_size for p in self.home.downloads.glob("a*"))
        self.assertTrue(wait_until(lambda: self.home.downloads.exists() and written() > 1000000),
                        "the download never ran")
        # Under its name, shortened to what the file system takes (with the engine's own
        # ending while it runs).
        self.assertIn("a" * 240 + ".bin", [p.name for p in self.home.downloads.iterdir()])
        self.assertIsNotNone(site.wait_report("closing"))
        self.assertTrue(wait_until(lambda: site.entries(kind="download-ended"), timeout=10),
                        "the download went on after its page closed")
        self.assertEqual(list(self.home.downloads.iterdir()), [])
        self.close_and_wait(client)

    def test_script_dialogs_are_the_engines(self):
        site = self.site("dialogs")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        self.assertTrue(press_until("Return", lambda: site.reports("alert-closed")))
        self.assertTrue(press_until("Return", lambda: site.reports("confirmed")))
        self.assertEqual(site.reports("confirmed")[0]["value"], True)
        time.sleep(0.7)
        subprocess.run(["xdotool", "key", "ctrl+a", "type", "moor"], check=True)
        self.assertTrue(press_until("Return", lambda: site.reports("prompted")))
        self.assertEqual(site.reports("prompted")[0]["value"], "moor")
        # Leaving a page that asks first waits for the member's answer.
        click_page()
        self.assertIsNotNone(site.wait_report("leaving"))
        time.sleep(1.0)
        self.assertEqual(site.reports("landed"), [])
        self.assertTrue(press_until("Return", lambda: site.reports("landed")))
        self.close_and_wait(client)

    def test_text_fields_are_spell_checked(self):
        site = self.site("spelling")
        client = self.client(LANGUAGE="en_US", LANG="en_US.UTF-8")
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        subprocess.run(["xdotool", "mousemove", "100", "60", "click", "1"], check=True)
        self.assertIsNotNone(site.wait_report("focused"))
        subprocess.run(["xdotool", "type", "--delay", "20", "Thiss sentense is mispeled "], check=True)
        self.assertIsNotNone(site.wait_report("typed", where=lambda r: r["value"].endswith("mispeled ")))
        self.assertTrue(wait_until(lambda: red_pixels(window) > 20, timeout=5),
                        "no misspelled word was marked")
        self.close_and_wait(client)


def screenshot(window):
    """The window's pixels: width, height and RGB bytes, row by row."""
    shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                          capture_output=True).stdout
    # P6 header: magic, width, height, maximum, one blank, then the bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while shot[at:at + 1].isspace():
            at += 1
        end = at
        while not shot[end:end + 1].isspace():
            end += 1
        fields.append(shot[at:end])
        at = end
    return int(fields[1]), int(fields[2]), shot[at + 1:]


def red_pixels(window):
    """How many pixels of the window are the red of a spelling mark."""
    _, _, pixels = screenshot(window)
    return sum(1 for i in range(0, len(pixels) - 2, 3)
               if pixels[i] - max(pixels[i + 1], pixels[i + 2]) > 60)


def prompt_shown(window):
    """Whether the prompt's dark box is up, over the top middle of the white page."""
    width, _, pixels = screenshot(window)
    at = (48 * width + width // 2) * 3
    return max(pixels[at:at + 3]) < 100


class Pixel:
    """Reads single pixels of a window straight from the X server: quick enough to act in
    the very frame in which something appears."""

    def __init__(self, window):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11, self.window = x11, window
        self.display = x11.XOpenDisplay(None)

    def __del__(self):
        self.x11.XCloseDisplay(self.display)

    def __call__(self, x, y):
        """The brightest of the pixel's three channels."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.display, self.window, x, y, 1, 1, all_planes, z_pixmap)
        value = self.x11.XGetPixel(image, 0, 0)
        self.x11.XDestroyImage(image)
        return max(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF)


def bar_top(window):
    """The top of the download bar over the bottom left of the page (the window's height
    when there is none)."""
    width, height, pixels = screenshot(window)
    x = 4
    y = height
    while y > 0 and max(pixels[((y - 1) * width + x) * 3:((y - 1) * width + x) * 3 + 3]) < 100:
        y -= 1
    return y


def allow_button(window):
    """The middle of the prompt's Allow button, if the prompt is up: the first of the two
    buttons whose dark edges cross the row just below their top."""
    width, _, pixels = screenshot(window)
    y = 14
    edges = [x for x in range(width) if max(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) < 40]
    # Each edge is a pixel or two wide: keep the first of each.
    edges = [x for i, x in enumerate(edges) if i == 0 or x - edges[i - 1] > 2]
    return ((edges[0] + edges[1]) // 2, 26) if len(edges) == 4 else None


def answer_prompt(window, key):
    """Waits for the prompt, then, as a member would, reads it before answering it with
    one key press (presses in its first moment do nothing)."""
    if not wait_until(lambda: prompt_shown(window)):
        raise AssertionError("no prompt was shown")
    time.sleep(1.0)
    keys(key)


class FailureTests(ClientTest):
    def web_process(self, client, other_than=None):
        found = wait_until(lambda: [p for p in child_processes(client.process.pid, WEB_PROCESS)
                                    if p != other_than])
        self.assertTrue(found, "no web process")
        return found[0]

    def test_killed_web_process_shows_a_page_that_reloads(self):
        site = self.site("home")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        dead = self.web_process(client)
        os.kill(dead, signal.SIGKILL)
        # A new web process shows the program's page, and nothing reloads by itself.
        self.web_process(client, other_than=dead)
        time.sleep(1.5)
        self.assertEqual(len(site.reports("loaded")), 1)
        self.assertTrue(press_until("Return", lambda: len(site.reports("loaded")) == 2))
        self.close_and_wait(client)

    def test_unreachable_start_shows_a_page_that_retries(self):
        client = self.client()
        client.window()
        time.sleep(2.0)  # the first load fails: nothing listens yet
        site = self.site("home")
        self.assertEqual(site.requests(), [], "the failed load was retried by itself")
        self.assertTrue(press_until("Return", lambda: site.reports("loaded")))
        self.assertEqual(site.reports("loaded")[0]["page"], f"{SITE}/scenarios/home.html")
        self.close_and_wait(client)

    def test_refused_redirects_leave_the_page_as_it_was(self):
        # The page follows its site's redirect to each of these in turn (javascript:, data:,
        # about:, ftp:, two unknown schemes, a restricted port) and reports after each.
        site = self.site("refused_redirects")
        client = self.client()
        client.window()
        steps = 7
        self.assertIsNotNone(site.wait_report("still-here", timeout=60, where=lambda r: r["step"] == steps - 1),
                             f"the page is gone after step {max([r['step'] for r in site.reports('still-here')], default=None)}")
        self.assertEqual([r["draft"] for r in site.reports("still-here")], ["half a post"] * steps)
        self.assertEqual(len(site.reports("loaded")), 1, "the page was loaded again")
        # No page of the program's own came up whose button would run the refused address.
        keys("Return")
        time.sleep(1.0)
        self.assertEqual(site.reports("page-script-ran"), [])
        self.assertEqual(self.home.handed_out(), [])
        self.close_and_wait(client)

    def test_page_over_the_memory_limit_is_stopped(self):
        site = self.site("hog")
        client = self.client(MOORHAVEN_WEB_PROCESS_MEMORY_LIMIT_MB="300")
        client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        hog = self.web_process(client)
        self.assertTrue(wait_until(lambda: hog not in child_processes(client.process.pid, WEB_PROCESS),
                                   timeout=30), "the page was never stopped")
        # The crash page offers the reload.
        self.web_process(client, other_than=hog)
        self.assertTrue(press_until("Return", lambda: len(site.reports("loaded")) == 2))
        client.kill()
