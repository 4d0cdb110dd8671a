"""End-to-end tests of the everyday controls the Linux client builds where WebKitGTK leaves
them to the program: browser keys, find in page, printing, the context menu, the site's
permissions, notifications that name the program, a window that fits the screen, all of
it in the member's language. Keys
and clicks are real X input (XTEST, through xdotool); what GTK shows is read from the
accessibility tree."""
import json
import os
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

from harness import (DESKTOP_ENTRY, IDENTIFIER, NOTIFICATION_SERVER, SITE, ClientTest, geometry,
                     wait_until)

HERE = Path(__file__).resolve().parent


def xdotool(*arguments, **options):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True,
                          **options).stdout


def atspi_python():
    """A Python that can read the accessibility tree: this one, else the system's."""
    try:
        import gi  # noqa: F401
        return sys.executable
    except ImportError:
        return shutil.which("python3", path="/usr/bin") or sys.executable


class DesktopTest(ClientTest):
    """A private session bus, on which the accessibility bus starts when asked for."""

    def setUp(self):
        super().setUp()
        self.bus = self.session_bus()

    def client(self, *command, **env):
        return super().client(*command, DBUS_SESSION_BUS_ADDRESS=self.bus, **env)

    def open_page(self, scenario):
        """The site on `scenario`, and a client showing it: (site, client, window)."""
        site = self.site(scenario)
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        return site, client, window

    def tree(self, client, *options):
        """The application's name and its showing objects, [depth, role, name] each
        (options: atspi_tree.py's)."""
        found = subprocess.run([atspi_python(), str(HERE / "atspi_tree.py"),
                                str(client.process.pid), *options], capture_output=True, text=True,
                               env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.bus},
                               timeout=60)
        if found.returncode != 0:
            return None, []
        lines = [json.loads(line) for line in found.stdout.splitlines()]
        return lines[0], lines[1:]

    def names(self, client, role):
        return [name for _, r, name in self.tree(client)[1] if r == role]

    def wait_names(self, client, role, probe, timeout=20.0):
        names = []

        def check():
            names[:] = self.names(client, role)
            return probe(names)
        self.assertTrue(wait_until(check, timeout=timeout, step=0.5),
                        f"{role}s: {names}")
        return names


def frame_bottom(window):
    """Where the window's frame ends, in pixels from the top of the screen."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    extents = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"],
                             capture_output=True, text=True).stdout
    if "=" not in extents:
        return None
    bottom = int(extents.split("=")[1].split(",")[3])
    return int(values["Absolute upper-left Y"]) + int(values["Height"]) + bottom


def point(x, y, *then):
    xdotool("mousemove", str(x), str(y), *then)


class KeyTests(DesktopTest):
    def test_keys_act_only_when_the_page_leaves_them(self):
        site, client, window = self.open_page("keys")
        point(640, 600, "click", "1")

        def loads(page="keys.html"):
            return [r for r in site.reports("loaded") if r["page"].endswith(page)]

        def requests():
            return [r for r in site.requests() if r["path"] == "/scenarios/keys.html"]

        # Reloads: the page sees the key, does not cancel it, the program reloads; from
        # the network when Shift is held.
        for keys, from_network in (("F5", False), ("ctrl+r", False), ("shift+F5", True),
                                   ("ctrl+shift+r", True)):
            before = len(loads())
            xdotool("key", keys)
            self.assertTrue(wait_until(lambda: len(loads()) == before + 1), keys)
            self.assertEqual("no-cache" in requests()[-1]["cache"], from_network, keys)
        self.assertEqual([(r["key"], r["own"]) for r in site.reports("key")][-4:],
                         [("F5", False), ("r", False), ("F5", False), ("R", False)])

        # A key the page cancels stays the page's; zoom and developer-tools keys do nothing.
        point(100, 240, "click", "1")
        self.assertIsNotNone(site.wait_report("own-focused"))
        before = len(loads())
        for keys in ("F5", "ctrl+plus", "ctrl+minus", "ctrl+0", "F12", "ctrl+shift+i"):
            xdotool("key", keys)
        self.assertTrue(wait_until(lambda: site.reports("key") and
                                   site.reports("key")[-1]["key"] in ("I", "i")))
        time.sleep(1.5)
        self.assertEqual(len(loads()), before)
        self.assertIn(("F5", True), [(r["key"], r["own"]) for r in site.reports("key")])
        self.assertEqual(client.windows(), [window])
        self.assertEqual(geometry(window), (1280, 820))

        # History: back and forward.
        def shown():
            return [r["page"].rsplit("/", 1)[1] for r in site.reports("shown")]
        point(100, 120, "click", "1")
        self.assertTrue(wait_until(lambda: shown()[-1] == "keys_next.html"))
        for keys, page in (("alt+Left", "keys.html"), ("alt+Right", "keys_next.html"),
                           ("alt+Left", "keys.html")):
            count = len(shown())
            xdotool("key", keys)
            self.assertTrue(wait_until(lambda: len(shown()) == count + 1), (keys, shown()))
            self.assertEqual(shown()[-1], page)

        # Escape stops a load under way: the slow page never comes, this one stays.
        point(100, 180, "click", "1")
        self.assertTrue(wait_until(lambda: any(r["path"] == "/slow" for r in site.requests())))
        xdotool("key", "Escape")
        time.sleep(6)
        self.assertEqual(site.reports("slow-loaded"), [])
        self.assertEqual(site.reports("key")[-1]["key"], "Escape")
        self.close_and_wait(client)

    def test_find_bar_searches_as_the_member_types(self):
        site, client, _ = self.open_page("keys")
        point(640, 600, "click", "1")

        def selected():
            found = site.reports("selection")
            return (found[-1]["text"].lower(), found[-1]["at"]) if found else None

        xdotool("key", "ctrl+f")
        self.assertTrue(wait_until(lambda: site.reports("key")))
        keys_seen = len(site.reports("key"))
        xdotool("type", "--delay", "80", "moor")
        self.assertTrue(wait_until(lambda: selected() == ("moor", "m1")), selected())
        self.wait_names(client, "label", lambda names: "3 matches" in names)
        # Typed into the bar, not the page.
        self.assertEqual(len(site.reports("key")), keys_seen)
        for keys, at in (("Return", "m2"), ("Return", "m3"), ("shift+Return", "m2"),
                         ("F3", "m3"), ("F3", "m1"), ("shift+F3", "m3")):
            xdotool("key", keys)
            self.assertTrue(wait_until(lambda: selected() == ("moor", at)), (keys, selected()))

        # No match: said in the bar, and the page's selection stays.
        xdotool("type", "--delay", "80", "zz")
        self.wait_names(client, "label", lambda names: "No matches" in names)
        self.assertEqual(selected(), ("moor", "m3"))

        # Escape closes the bar and gives the keyboard back to the page.
        xdotool("key", "Escape")
        self.wait_names(client, "label", lambda names: "No matches" not in names)
        xdotool("type", "q")
        self.assertTrue(wait_until(lambda: site.reports("key")[-1]["key"] == "q"))
        self.close_and_wait(client)

    def test_ctrl_p_opens_the_print_dialog_that_prints_to_a_file(self):
        site, client, window = self.open_page("keys")
        point(640, 600, "click", "1")
        xdotool("key", "ctrl+p")
        dialog = client.window(name="Print", timeout=20)
        self.assertNotEqual(dialog, window)
        self.wait_names(client, "table cell", lambda names: "Print to File" in names)
        xdotool("key", "Escape")
        self.assertTrue(wait_until(lambda: not client.windows("Print")))
        self.close_and_wait(client)


    def test_a_page_prints_once_in_a_while_and_no_dialog_holds_the_window(self):
        # The page calls window.print() every 50 ms: the first goes to the dialog, the
        # rest wait their while.
        site, client, window = self.open_page("print_loop")
        dialog = client.window(name="Print", timeout=20)
        self.assertTrue(dialog)
        client.close_window(dialog)
        self.assertTrue(wait_until(lambda: not client.windows("Print")))
        time.sleep(3.0)
        self.assertEqual(client.windows("Print"), [])
        self.assertGreater(site.reports("calls")[-1]["calls"], 40)
        # The member's own Ctrl+P always shows it, and the window still closes under it.
        point(640, 600, "click", "1")
        xdotool("key", "ctrl+p")
        self.assertTrue(client.window(name="Print", timeout=20))
        client.close_window(window)
        self.assertEqual(client.wait(), 0)


class MenuTests(DesktopTest):
    def open_menu(self, client, x, y):
        point(x, y, "click", "3")
        return self.wait_names(client, "menu item", lambda names: len(names) > 0)

    def test_context_menus_offer_only_what_works(self):
        site, client, _ = self.open_page("keys")
        # (where, entries that must be there, entries that must not)
        for x, y, present, absent in (
            (100, 120, {"Open Link", "Download Linked File", "Copy Link Location"},
             {"Open Link in New Window", "Site permissions…"}),
            (60, 320, {"Copy Image", "Save Image As"},
             {"Open Image in New Window", "Site permissions…"}),
            (700, 500, {"Reload", "Site permissions…"},
             {"Inspect Element", "Open Frame in New Window"}),
        ):
            names = set(self.open_menu(client, x, y))
            self.assertTrue(present <= names and not absent & names, (x, y, names))
            xdotool("key", "Escape")
            self.wait_names(client, "menu item", lambda names: not names)
        self.close_and_wait(client)

    def test_site_permissions_can_be_reset_without_leaving_the_profile(self):
        site, client, window = self.open_page("notify")
        point(640, 400, "click", "1")
        self.wait_names(client, "push button", lambda names: "Block" in names)
        time.sleep(1.0)  # presses in the prompt's first moment do nothing
        xdotool("key", "alt+b")
        self.assertEqual(site.wait_report("answered")["answer"], "denied")
        answers = self.home.profile() / "permissions.json"
        self.assertEqual(json.loads(answers.read_text()),
                         {SITE: {"notifications": "block"}})

        names = self.open_menu(client, 640, 500)
        self.assertEqual(names[-1], "Site permissions…")
        xdotool("key", "Up", "Return")
        self.wait_names(client, "label", lambda names: "Notifications: Blocked" in names)
        xdotool("key", "alt+r")
        # Forgotten: the page, back in a fresh process, may ask again.
        self.assertTrue(wait_until(lambda: len(site.reports("loaded")) == 2))
        self.assertEqual(site.reports("loaded")[1]["notification"], "default")
        self.assertEqual(json.loads(answers.read_text()), {})
        self.assertEqual(answers.stat().st_mode & 0o777, 0o600)
        self.assertTrue(self.home.profile().joinpath("EBWebView", "cookies.sqlite").exists())

        # With nothing remembered, the panel says so.
        self.open_menu(client, 640, 500)
        xdotool("key", "Up", "Return")
        self.wait_names(client, "label",
                        lambda names: "Nothing is remembered for this site." in names)
        xdotool("key", "Escape")
        self.assertEqual(client.windows(), [window])
        self.close_and_wait(client)


class DesktopTests(DesktopTest):
    def test_notifications_name_the_program_and_bring_up_their_window(self):
        site = self.site("notify")
        service = subprocess.Popen([NOTIFICATION_SERVER, "detailed"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True,
                                   env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.bus})
        self.addCleanup(service.wait)
        self.addCleanup(service.kill)
        said = []
        threading.Thread(target=lambda: said.extend(iter(service.stdout.readline, "")),
                         daemon=True).start()
        self.assertTrue(wait_until(lambda: "ready\n" in said, timeout=10))
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))

        # The accessibility tree and the window class.
        self.assertEqual(self.tree(client)[0], "Moorhaven")
        wm_class = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], capture_output=True,
                                  text=True).stdout
        self.assertIn(f'"{IDENTIFIER}", "Moorhaven"', wm_class)

        point(640, 400, "click", "1")
        self.wait_names(client, "push button", lambda names: "Allow" in names)
        time.sleep(1.0)  # presses in the prompt's first moment do nothing
        xdotool("key", "alt+a")
        self.assertTrue(wait_until(lambda: len(said) == 2), said)
        kind, shown, replaces, *rest = said[1].rstrip("\n").split("\t")
        self.assertEqual([kind, replaces, *rest], ["notify", "0", "Moorhaven", "Moorhaven test notification",
                                         "Hello from the site"])

        # A click on it brings its window up (from behind another) and reaches the page.
        second = self.client()
        self.assertEqual(second.wait(timeout=20), 0)
        second_window = wait_until(lambda: [w for w in client.windows() if w != window])[0]
        xdotool("windowfocus", "--sync", str(second_window))
        service.stdin.write(f"click {shown}\n")
        service.stdin.flush()
        self.assertIsNotNone(site.wait_report("notification-clicked"))
        self.assertTrue(wait_until(lambda: xdotool("getwindowfocus").strip() == str(window)),
                        "the notification's window did not take the focus")

        # The page goes: its notification goes with it.
        client.close_window(second_window)
        xdotool("key", "F5")
        self.assertTrue(wait_until(lambda: f"closed\t{shown}\n" in said), said)
        self.close_and_wait(client)

    def test_a_flood_of_notifications_shows_a_few_short_plain_ones(self):
        # With the site's permission, a page sent 55,600 notifications in 8 s, with its
        # markup, direction overrides and control characters as they were.
        site = self.site("notify_flood")
        (self.home.profile()).mkdir(parents=True, exist_ok=True)
        (self.home.profile() / "permissions.json").write_text(
            json.dumps({SITE: {"notifications": "allow"}}))
        service = subprocess.Popen([NOTIFICATION_SERVER, "detailed", "markup"],
                                   stdout=subprocess.PIPE, text=True,
                                   env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.bus})
        self.addCleanup(service.wait)
        self.addCleanup(service.kill)
        said = []  # (when, line)
        threading.Thread(target=lambda: said.extend(
            (time.monotonic(), line) for line in iter(service.stdout.readline, "")),
            daemon=True).start()
        self.assertTrue(wait_until(lambda: any(line == "ready\n" for _, line in said), timeout=10))
        client = self.client()
        client.window()
        self.assertEqual(site.wait_report("loaded")["notification"], "granted")
        flooded = site.wait_report("flooded", timeout=60)
        self.assertIsNotNone(flooded)
        notified = [(when, line.rstrip("\n").split("\t")) for when, line in said
                    if line.startswith("notify")]
        seconds = notified[-1][0] - notified[0][0] if notified else 0
        print(f"notifications: {len(notified)} sent in {seconds:.1f} s "
              f"of {flooded['made']} made", file=sys.stderr)
        # A burst of three, then about one a second.
        self.assertLessEqual(len(notified), 3 + seconds + 1)
        self.assertGreaterEqual(len(notified), 4)
        # Never more than three on screen: a newer one takes the oldest one's place.
        on_screen, most = set(), 0
        for _, line in said:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "notify" and fields[2] == "0":
                on_screen.add(fields[1])
            elif fields[0] == "notify":
                self.assertIn(fields[2], on_screen)
                self.assertEqual(fields[1], fields[2])
            elif fields[0] == "closed":
                on_screen.discard(fields[1])
            most = max(most, len(on_screen))
        self.assertEqual(most, 3)
        _, (_, _, _, _, title, body) = notified[-1]
        self.assertEqual(title, "<b>Flood</b>gpj.exe two " + "t" * 75 + "\u2026")
        self.assertEqual(body, "&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;"
                               "&lt;img src=&quot;/files/x.png&quot;&gt;\\nline two "
                               + "b" * 231 + "\u2026")
        # To the page, each one was shown; all but those on screen are closed again.
        self.assertEqual(flooded["shown"], flooded["made"], flooded)
        self.assertEqual(flooded["errors"], 0, flooded)
        self.assertEqual(flooded["closed"], flooded["made"] - 3, flooded)
        self.close_and_wait(client)

    def test_window_fits_a_small_screen(self):
        # (screen, scale, window in pixels, smallest window in pixels); with a window
        # manager, its frame fits too.
        for screen, scale, size, smallest in (
            ("1920x1080", "1", (1280, 820), (400, 560)),
            ("1280x800", "2", (1280, 800), (800, 800)),
            ("1024x600", "1", (1024, 600), (400, 560)),
            ("1280x800", "2", "frame", None),
        ):
            with self.subTest(screen=screen, scale=scale, size=size):
                self.use_display(screen, window_manager=size == "frame")
                client = self.client(GDK_SCALE=scale)
                window = client.window()
                if size == "frame":
                    # Without the frame's fit the frame ended 25 pixels below the screen.
                    self.assertTrue(wait_until(lambda: 790 <= (frame_bottom(window) or 0) <= 800,
                                               timeout=10), frame_bottom(window))
                else:
                    self.assertTrue(wait_until(lambda: geometry(window) == size, timeout=10),
                                    geometry(window))
                    xdotool("windowsize", str(window), "200", "200")
                    self.assertTrue(wait_until(lambda: geometry(window) == smallest, timeout=5),
                                    geometry(window))
                client.kill()


# A German desktop. The program's texts need only the language: LANGUAGE picks the
# catalogues whatever the locale, as long as that is not plain C. C.UTF-8 is built into
# the C library, so no locale has to be generated first.
GERMAN = {"LANGUAGE": "de", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LC_MESSAGES": None}


class LanguageTests(DesktopTest):
    def shows(self, client, *expected):
        """Waits until the tree, the page's included, holds every (role, name) of
        `expected`; a name may be a test of the name instead."""
        seen = []

        def check():
            seen[:] = [(role, name) for _, role, name in self.tree(client, "--through-hidden")[1]]
            return all(any(role == want and (name == text if isinstance(text, str) else text(name))
                           for role, name in seen) for want, text in expected)
        self.assertTrue(wait_until(check, timeout=20, step=0.5), f"{expected} not in {seen}")

    def test_the_programs_own_surfaces_speak_the_members_language(self):
        # The menu entry, as the desktop reads it (GLib's reader, in the member's languages).
        entry = subprocess.run(
            [atspi_python(), "-c", "import sys, gi; from gi.repository import GLib; "
             "k = GLib.KeyFile(); k.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE); "
             "print(*(k.get_locale_string('Desktop Entry', key, None) for key in "
             "('Name', 'GenericName', 'Comment', 'Keywords')), sep='\\n')", DESKTOP_ENTRY],
            env={**os.environ, **{k: v for k, v in GERMAN.items() if v}}, capture_output=True,
            text=True, check=True).stdout.splitlines()
        self.assertEqual(entry, ["Moorhaven", "Community-Client",
                                 "Desktop-Client der Moorhaven-Community",
                                 "Community;Forum;Gemeinschaft;"])

        # The failure page: nothing serves the site yet. Its button leads there.
        client = self.client(**GERMAN)
        client.window()
        self.shows(client, ("document web", "Die Website ist nicht erreichbar"),
                   ("link", "Erneut versuchen"))
        site = self.site("notify")
        self.assertTrue(wait_until(lambda: site.reports("loaded") or xdotool("key", "Return"),
                                   step=1.0))

        # The permission prompt.
        point(640, 400, "click", "1")
        self.shows(client, ("label", f"{SITE} möchte Benachrichtigungen anzeigen"),
                   ("push button", "Erlauben"), ("push button", "Blockieren"))
        time.sleep(1.0)  # presses in the prompt's first moment do nothing
        xdotool("key", "alt+b")
        self.assertEqual(site.wait_report("answered")["answer"], "denied")

        # The context menu: the engine's entries, and ours after them; our panel.
        point(640, 500, "click", "3")
        self.shows(client, ("menu item", "Neu laden"), ("menu item", "Website-Berechtigungen…"))
        xdotool("key", "Up", "Return")
        self.shows(client, ("label", f"Website-Berechtigungen für {SITE}"),
                   ("label", "Benachrichtigungen: Blockiert"),
                   ("push button", "Berechtigungen zurücksetzen"), ("push button", "Schließen"))
        xdotool("key", "Escape")

        # The find bar, its count in the language's plural forms.
        xdotool("key", "ctrl+f")
        xdotool("type", "--delay", "80", "notif")
        self.shows(client, ("label", "1 Treffer"))
        xdotool("type", "--delay", "80", "zz")
        self.shows(client, ("label", "Keine Treffer"))
        self.close_and_wait(client)
        site.stop()

        # The download question, and the bar once it is answered (German's mnemonic: Alt+E).
        self.site("download_flood")
        client = self.client(**GERMAN)
        self.shows(client, ("label", "Diese Website möchte mehrere Dateien herunterladen"))
        time.sleep(1.0)
        xdotool("key", "alt+e")
        self.shows(client, ("push button", "Öffnen"), ("push button", "Im Ordner anzeigen"),
                   ("push button", "Alle entfernen"),
                   ("label", lambda name: name.endswith(" weitere") and name.split()[0].isdigit()))
        self.close_and_wait(client)
