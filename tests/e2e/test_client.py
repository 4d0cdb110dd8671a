"""End-to-end tests of the Linux client: the real window and engine, the local site."""
import subprocess
import time
import unittest

import json

from harness import BACKEND_HOST, DRAG_SOURCE, ELSEWHERE, FAULTY_CLIENT, SITE, ClientTest, geometry, wait_until


class WindowTests(ClientTest):
    def test_window_loads_the_start_address_and_keeps_its_title_and_sizes(self):
        site = self.site("home")
        client = self.client()
        window = client.window()
        loaded = site.wait_report("loaded")
        self.assertIsNotNone(loaded, "the start address never loaded")
        self.assertFalse(loaded["dark"])
        self.assertEqual(loaded["page"], f"{SITE}/scenarios/home.html")
        self.assertEqual(loaded["size"], [1280, 820])
        self.assertEqual(geometry(window), (1280, 820))

        self.assertIsNotNone(site.wait_report("retitled"))
        name = subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True,
                              text=True).stdout.strip()
        self.assertEqual(name, "Moorhaven")
        icon = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ICON"], capture_output=True,
                              text=True).stdout
        self.assertIn("Icon (32 x 32)", icon)

        subprocess.run(["xdotool", "mousemove", "640", "400"], check=True)
        for keys in (["key", "ctrl+plus"], ["key", "ctrl+minus"], ["keydown", "ctrl"],
                     ["click", "4"], ["click", "4"], ["keyup", "ctrl"]):
            subprocess.run(["xdotool", *keys], check=True)
        checks = wait_until(lambda: len(site.reports("zoom-check")) >= 4 and site.reports("zoom-check"))
        self.assertTrue(checks, "the zoom keys never reached the page")
        self.assertIn("wheel", {c["input"] for c in checks})
        for check in checks:
            self.assertEqual((check["size"], check["ratio"]), ([1280, 820], 1), check)

        subprocess.run(["xdotool", "windowsize", str(window), "200", "200"], check=True)
        self.assertTrue(wait_until(lambda: geometry(window) == (400, 560), timeout=5),
                        f"the minimum size did not hold: {geometry(window)}")

        self.assertTrue(self.home.profile().joinpath("EBWebView").is_dir())
        self.close_and_wait(client)

    def test_page_follows_the_window_theme(self):
        site = self.site("home")
        client = self.client(GTK_THEME="Adwaita:dark")
        self.assertTrue(site.wait_report("loaded")["dark"])
        self.close_and_wait(client)

    def test_faulty_record_stops_before_any_window(self):
        client = self.client(FAULTY_CLIENT)
        seen = wait_until(lambda: client.process.poll() is not None or client.windows("x"),
                          timeout=10)
        self.assertTrue(seen)
        self.assertEqual(client.windows("x"), [])
        status = client.wait()
        self.assertNotEqual(status, 0)
        self.assertIn("url: missing-scheme-non-relative-URL", client.stderr.splitlines())
        self.assertFalse(self.home.profile().exists())

    def test_second_start_opens_a_second_window_of_the_running_client(self):
        site = self.site("home")
        first = self.client()
        first_window = first.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        second = self.client()
        self.assertEqual(second.wait(timeout=20), 0, second.stderr)
        self.assertTrue(wait_until(lambda: len(site.reports("loaded")) == 2, timeout=15))
        windows = wait_until(lambda: len(first.windows()) == 2 and first.windows())
        self.assertTrue(windows, "the running client opened no second window")
        second_window = next(w for w in windows if w != first_window)
        self.assertEqual(geometry(second_window), (1280, 820))
        first.close_window(second_window)
        time.sleep(0.5)
        self.assertIsNone(first.process.poll(), "closing one window ended the client")
        self.assertEqual(first.windows(), [first_window])
        self.close_and_wait(first)


class NavigationTests(ClientTest):
    def assert_stayed(self, site, **where):
        still = site.wait_report("still-here", where=lambda r: all(r.get(k) == v for k, v in where.items()))
        self.assertIsNotNone(still, "the page that had the link is gone")
        self.assertEqual(site.reports("elsewhere-loaded"), [], "another site loaded in the window")

    def test_link_to_another_host_goes_to_the_browser(self):
        site = self.site("external_link")
        self.client().window()
        target = f"{ELSEWHERE}/elsewhere.html?from=link"
        self.assertTrue(wait_until(lambda: target in self.home.handed_out()))
        self.assert_stayed(site)
        self.assertEqual(self.home.handed_out(), [target])
        # A link clicked in the top-level document is refused before it is requested.
        self.assertEqual(site.requests("elsewhere"), [])

    def test_redirect_to_another_host_is_refused_and_handed_out(self):
        site = self.site("redirect")
        self.client().window()
        target = f"{ELSEWHERE}/elsewhere.html?from=redirect"
        self.assertTrue(wait_until(lambda: target in self.home.handed_out()))
        self.assert_stayed(site)
        # Refused before it was requested.
        self.assertEqual(site.requests("elsewhere"), [])

    def test_form_to_another_host_is_handed_out_before_it_is_sent(self):
        site = self.site("form")
        self.client().window()
        targets = [f"{ELSEWHERE}/elsewhere.html?from=form", f"{ELSEWHERE}/elsewhere.html?from=post"]
        # The two forms are submitted independently: their hand-outs may come in either order.
        self.assertTrue(wait_until(lambda: sorted(self.home.handed_out()) == targets, timeout=40),
                        f"handed out: {self.home.handed_out()}")
        self.assert_stayed(site)
        # Neither the fields nor the posted body ever reached the other host.
        self.assertEqual(site.requests("elsewhere"), [])

    def test_mail_and_telephone_are_handed_out_and_files_refused(self):
        site = self.site("schemes")
        self.client().window()
        self.assert_stayed(site)
        self.assertEqual(self.home.handed_out(),
                         ["mailto:ada@example.com?subject=Hello", "tel:+441234567890"])

    def test_new_window_requests_stay_in_the_window_and_are_judged(self):
        site = self.site("new_window")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("landed", where=lambda r: r["via"] == "blank" and r["top"]))
        self.assertEqual(site.wait_report("open-returned")["value"], "null")
        self.assertIsNotNone(site.wait_report("landed", where=lambda r: r["via"] == "open" and r["top"]))
        self.assert_stayed(site, via="open")
        self.assertEqual(self.home.handed_out(), [f"{ELSEWHERE}/elsewhere.html?from=blank"])
        self.assertEqual(site.requests("elsewhere"), [])
        self.assertEqual(len(client.windows()), 1)

    def test_frame_from_another_origin_loads_unjudged_with_the_scripts(self):
        site = self.site("iframe")
        self.client().window()
        steps = wait_until(lambda: sorted(r["step"] for r in site.reports("frame-loaded")) == ["1", "2", "3"] and
                           site.reports("frame-loaded"), timeout=15)
        self.assertTrue(steps, f"frame reports: {site.reports('frame-loaded')}")
        for report in steps:
            self.assertFalse(report["top"])
            self.assertEqual(report["globals"], {"hostChannel": True, "isHostApp": True, "invoke": True,
                                                 "metadata": "main", "openReplaced": True})
        self.assert_stayed(site)
        self.assertEqual(self.home.handed_out(), [])

    def test_mouse_history_buttons_go_back_and_forward_not_to_the_link(self):
        site = self.site("history_buttons")
        client = self.client()
        window = client.window()
        shown = lambda count: wait_until(lambda: len(site.reports("shown")) == count and
                                         site.reports("shown")[-1]["page"])
        self.assertEqual(shown(1), f"{SITE}/scenarios/history_buttons.html")
        over_the_link = ["xdotool", "mousemove", "--window", str(window), "640", "400", "click"]
        subprocess.run([*over_the_link, "1"], check=True)
        self.assertEqual(shown(2), f"{SITE}/scenarios/history_buttons.html?second")
        subprocess.run([*over_the_link, "8"], check=True)
        self.assertEqual(shown(3), f"{SITE}/scenarios/history_buttons.html")
        subprocess.run([*over_the_link, "9"], check=True)
        self.assertEqual(shown(4), f"{SITE}/scenarios/history_buttons.html?second")
        time.sleep(1.0)
        self.assertEqual(len(site.reports("shown")), 4)
        self.assertEqual([r for r in site.requests("site") if "landed" in r["path"]], [])
        self.close_and_wait(client)


class PageTests(ClientTest):
    def test_window_close_leaves_the_window_without_a_page(self):
        site = self.site("close")
        client = self.client()
        window = client.window()
        closing = site.wait_report("closing")
        self.assertIsNotNone(closing)
        self.assertGreater(closing["history"], 1)
        time.sleep(1.0)
        beats = len(site.reports("beat"))
        time.sleep(1.0)
        self.assertEqual(len(site.reports("beat")), beats, "the page still runs")
        self.assertEqual(client.windows(), [window])
        self.assertIsNone(client.process.poll())
        self.close_and_wait(client)

    def test_sign_in_survives_a_restart(self):
        site = self.site("signin")
        first = self.client()
        self.assertIsNotNone(site.wait_report("state", where=lambda r: r["signedIn"]))
        self.assertEqual(site.reports("state")[0], {**site.reports("state")[0], "signedIn": False,
                                                     "stored": None})
        self.close_and_wait(first)

        second = self.client()
        second.window()
        self.assertTrue(wait_until(lambda: len(site.reports("state")) == 3))
        self.assertEqual(site.reports("state")[2]["signedIn"], True)
        self.assertEqual(site.reports("state")[2]["stored"], "moor")
        self.close_and_wait(second)

    def test_page_commands_are_refused_and_local_content_is_served(self):
        site = self.site("bridge")
        client = self.client()
        client.window()
        invoked = site.wait_report("invoked")
        self.assertEqual(invoked, {**invoked, "ok": False,
                                   "error": "Command plugin:opener|open_url not allowed by ACL"})
        self.assertTrue(wait_until(lambda: len(site.reports("content")) == 3))
        page = '<!doctype html><meta charset="utf-8"><title>Loading</title>\n'
        types = {"/": "text/html", "/style.css": "text/css", "/any/path?x=1#y": "text/html"}
        for content in site.reports("content"):
            self.assertEqual(content, {**content, "status": 200, "type": types[content["path"]],
                                       "body": page})
        time.sleep(0.5)
        self.assertEqual(self.home.handed_out(), [], "a refused command opened something")
        self.close_and_wait(client)


class BackendTests(ClientTest):
    """The backend under a record of the test's own: order, channel, schemes, judging."""

    def test_backend_keeps_its_promises(self):
        site = self.site("home")
        client = self.client(BACKEND_HOST, f"{SITE}/backend.html")
        client.window("Backend host")
        self.assertIsNotNone(site.wait_report("still-here"))
        self.assertEqual(site.wait_report("order")["order"], ["c", "a", "b"])
        frames = wait_until(lambda: len(site.reports("frame-order")) == 2 and site.reports("frame-order"))
        self.assertTrue(frames)
        for frame in frames:
            self.assertEqual(frame["order"], ["c", "a", "b"])
        scheme = site.wait_report("scheme")
        self.assertEqual(scheme.get("status"), 201, scheme)
        self.assertEqual(scheme["seen"]["method"], "POST")
        self.assertEqual(scheme["seen"]["url"], "hostcall://localhost/echo%7Ccmd")
        self.assertEqual(scheme["seen"]["body"], "payload")
        self.assertEqual(scheme["seen"]["headers"]["X-Custom"], "1")
        evaluated = wait_until(lambda: len(site.reports("evaluated")) == 2 and site.reports("evaluated"))
        self.assertEqual(sorted((r["echo"], r["top"]) for r in evaluated),
                         [("from frame", True), ("from top", True)])
        self.assertEqual(site.reports("elsewhere-loaded"), [])

        client.close_window(client.window("Backend host"))
        self.assertEqual(client.wait(), 0)
        events = [json.loads(line) for line in client.stdout.splitlines() if line.startswith("{")]
        messages = [e for e in events if e["event"] == "message"]
        self.assertCountEqual(messages, [
            {"event": "message", "body": "from top", "origin": SITE, "url": f"{SITE}/backend.html"},
            {"event": "message", "body": "from frame", "origin": ELSEWHERE,
             "url": f"{ELSEWHERE}/backend_frame.html"},
        ])
        # Only the main frame's navigations were judged; the frame's were not.
        self.assertEqual([e["url"] for e in events if e["event"] == "navigation"],
                         [f"{SITE}/backend.html", f"{ELSEWHERE}/elsewhere.html?from=backend"])

    def drag(self, mode, payload):
        """Drags from the test's drag source into the host's window and drops there."""
        site = self.site("home")
        client = self.client(BACKEND_HOST, f"{SITE}/drop.html")
        client.window("Backend host")
        self.assertIsNotNone(site.wait_report("loaded"))
        source = self.client(DRAG_SOURCE, mode, payload)
        source.window("Drag source")
        steps = [["mousemove", "1100", "800"], ["mousedown", "1"]]
        steps += [["mousemove", str(1100 - i * 70), str(800 - i * 50)] for i in range(1, 11)]
        steps += [["mousemove", "398", "299"], ["mousemove", "400", "300"], ["mouseup", "1"]]
        for step in steps:
            subprocess.run(["xdotool", *step], check=True)
            time.sleep(0.15)
        time.sleep(1.5)
        beats = len(site.reports("beat"))
        self.assertTrue(wait_until(lambda: len(site.reports("beat")) > beats + 1), "the page is gone")
        self.assertEqual([r["event"] for r in site.reports() if r["event"].startswith("page-")], [])
        self.assertEqual({r["page"] for r in site.reports()}, {f"{SITE}/drop.html"})
        client.close_window(client.window("Backend host"))
        self.assertEqual(client.wait(), 0)
        return [json.loads(line) for line in client.stdout.splitlines()
                if line.startswith('{"event":"drag"')]

    def test_file_drops_go_to_the_host_only(self):
        dropped = self.root / "dropped file.txt"
        dropped.write_text("moor")
        events = self.drag("file", str(dropped))
        kinds = [e["kind"] for e in events]
        self.assertEqual(kinds[0], "enter", kinds)
        self.assertEqual(kinds[-1], "drop", kinds)
        self.assertTrue(set(kinds[1:-1]) <= {"over"}, kinds)
        self.assertEqual(events[0]["paths"], [str(dropped)])
        self.assertEqual(events[-1]["paths"], [str(dropped)])
        self.assertEqual((events[-1]["x"], events[-1]["y"]), (400, 300))

    def test_drags_without_files_drop_nothing(self):
        self.assertEqual(self.drag("text", "some words"), [])


if __name__ == "__main__":
    unittest.main()
