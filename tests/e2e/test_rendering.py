"""End-to-end check that pages look and behave the same on both rendering paths: with
the engine's accelerated compositing and without it (what a machine without a GPU gets)."""
import subprocess
import time

from harness import ClientTest, wait_until
from test_engine_defaults import screenshot

# Where the page puts things once scrolled (window 1280x820): point -> (colour, what).
ANCHORS = {
    (640, 30): ((0x2b, 0x5d, 0x4f), "the fixed header"),
    (140, 175): ((0xc0, 0x39, 0x2b), "the turned box"),
    (336, 106): ((51, 102, 204), "the WebGL canvas's clear colour"),
    (440, 190): ((255, 217, 0), "the WebGL triangle"),
    (615, 115): ((0x2e, 0x8b, 0x57), "the video's poster"),
    (1150, 240): ((0x44, 0x66, 0x88), "the full-screen element before it goes full screen"),
}
FULL_SCREEN = {(640, 410): ((0x88, 0x44, 0x66), "the full-screen element filling the window")}


def pixel(shot, x, y):
    width, _, pixels = shot
    at = (y * width + x) * 3
    return tuple(pixels[at:at + 3])


def matches(shot, anchors):
    return all(all(abs(g - c) <= 12 for g, c in zip(pixel(shot, x, y), colour))
               for (x, y), (colour, _) in anchors.items())


def settled_screenshot(window, anchors):
    """The window once it shows every anchor (the accelerated path without a GPU draws
    slowly), or its last screenshot after a while."""
    shot, end = screenshot(window), time.monotonic() + 15
    while not matches(shot, anchors) and time.monotonic() < end:
        time.sleep(0.5)
        shot = screenshot(window)
    return shot


def differing_share(a, b):
    """The share of pixels whose colour differs by more than a little in some channel."""
    pixels_a, pixels_b = a[2], b[2]
    differing = sum(1 for i in range(0, len(pixels_a), 3)
                    if max(abs(pixels_a[i + k] - pixels_b[i + k]) for k in range(3)) > 40)
    return differing / (len(pixels_a) / 3)


class RenderingTests(ClientTest):
    def shots_on(self, site, path):
        """The page, then its element in full screen, as the client draws them on `path`."""
        earlier = len(site.reports())

        def next_report(event, where=lambda r: True):
            found = wait_until(lambda: [r for r in site.reports()[earlier:]
                                        if r["event"] == event and where(r)])
            self.assertTrue(found, f"no {event} report on path {path}")
            return found[0]

        client = self.client(MOORHAVEN_HARDWARE_ACCELERATION=path, G_MESSAGES_DEBUG="moorhaven",
                             WEBKIT_DISABLE_COMPOSITING_MODE=None)
        window = client.window()
        ready = next_report("ready")
        self.assertTrue(ready["webgl"], path)
        self.assertEqual(ready["scrollY"], 1000, path)
        # Animation frames keep coming on the software path. The accelerated one, on a
        # machine whose GL is software (as under Xvfb here), gives about one a second, so
        # there it is only asked to keep going.
        first = next_report("frames", lambda r: r["at"] > ready["at"])
        last = next_report("frames", lambda r: r["at"] > first["at"] + 2500)
        rate = (last["frames"] - first["frames"]) * 1000 / (last["at"] - first["at"])
        self.assertGreater(rate, 10 if path == "off" else 0, path)
        page = settled_screenshot(window, ANCHORS)
        subprocess.run(["xdotool", "mousemove", "1030", "175", "click", "1"], check=True)
        self.assertEqual(next_report("fullscreen")["element"], "stage", path)
        full_screen = settled_screenshot(window, FULL_SCREEN)
        self.close_and_wait(client)
        expected = "accelerated" if path == "on" else "software"
        self.assertIn(f"rendering path: {expected}", client.stdout)
        return page, full_screen

    def assert_anchors(self, shot, anchors, path):
        for (x, y), (colour, what) in anchors.items():
            got = pixel(shot, x, y)
            self.assertTrue(all(abs(g - c) <= 12 for g, c in zip(got, colour)),
                            f"{what} on path {path}: {got}, not {colour}")

    def test_both_paths_draw_the_same(self):
        site = self.site("rendering")
        shots = {path: self.shots_on(site, path) for path in ("off", "on")}
        for path, (page, full_screen) in shots.items():
            self.assert_anchors(page, ANCHORS, path)
            self.assert_anchors(full_screen, FULL_SCREEN, path)
        # Beyond the anchors, the two paths may differ only in the edges of text and shapes.
        for index, what in enumerate(("the page", "full screen")):
            share = differing_share(shots["on"][index], shots["off"][index])
            self.assertLess(share, 0.01, f"{what}: {share:.2%} of the pixels differ")
