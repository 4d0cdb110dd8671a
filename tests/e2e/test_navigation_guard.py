"""End-to-end: navigations the engine's policy signal cannot place, in the real client."""
import subprocess
import time
import unittest

from harness import ELSEWHERE, SITE, ClientTest, wait_until


class GuardTests(ClientTest):
    def elsewhere_pages(self, site):
        """Requests for the other host's pages (its frames' own documents aside)."""
        return [r for r in site.requests("elsewhere") if r["path"].startswith("/elsewhere.html")]

    def test_script_navigations_are_judged_before_their_request(self):
        site = self.site("script_navigation")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("still-here", timeout=60), "the page that navigated is gone")
        # The page started them all by itself, a second or so apart: the first goes out,
        # the window's limits hold back the others; the address the parser rejects goes to
        # nobody.
        self.assertEqual(self.home.handed_out(), [f"{ELSEWHERE}/elsewhere.html?from=location#top"])
        # No field, no posted body, not even a request reached the other host.
        self.assertEqual(self.elsewhere_pages(site), [])
        self.assertEqual([r for r in site.requests() if "xn--" in r["host"]], [])
        self.assertEqual(site.reports("elsewhere-loaded"), [])
        self.assertEqual({r["page"] for r in site.reports("loaded")}, {f"{SITE}/scenarios/script_navigation.html"})
        self.assertEqual(len(site.reports("loaded")), 1, "the page was loaded again")
        self.close_and_wait(client)

    def test_the_pages_own_address_as_a_resource_is_not_a_navigation(self):
        # An image and a fetch of the page's own address, which now redirects to the other
        # host: resources of the page, left to load, not navigations to judge and hand out.
        site = self.site("own_address")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        image = site.wait_report("image")
        fetched = site.wait_report("fetched")
        self.assertTrue(image and image["loaded"], "the image was refused")
        self.assertTrue(fetched and fetched["ok"], "the fetch was refused")
        self.assertEqual(len([r for r in site.requests("elsewhere") if r["path"] == "/files/pixel.svg"]), 2)
        self.assertEqual(self.home.handed_out(), [])
        self.assertEqual(len(site.reports("loaded")), 1, "the page was loaded again")
        self.close_and_wait(client)

    def test_frames_hand_out_nothing(self):
        site = self.site("frame_schemes")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("frame-loaded"))
        self.assertIsNotNone(site.wait_report("still-here"))
        self.assertTrue(wait_until(lambda: self.home.handed_out()))
        time.sleep(1.0)
        self.assertEqual(self.home.handed_out(), ["mailto:top@example.com"])
        self.close_and_wait(client)

    def test_frame_redirects_during_a_slow_load_hand_out_nothing(self):
        # While the window waits for a slow page of the site, three frames of the old page
        # follow redirects to another site, to mailto: and to tel:.
        site = self.site("frame_redirects")
        client = self.client()
        client.window()
        landed = site.wait_report("landed", timeout=60)
        self.assertIsNotNone(landed, "the member's own load was dropped")
        self.assertEqual(landed["via"], "slow")
        time.sleep(1.0)
        self.assertEqual(self.home.handed_out(), [])
        self.close_and_wait(client)

    def test_middle_click_opens_nothing_and_keeps_the_page(self):
        site = self.site("middle_click")
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        for y in (150, 350):
            subprocess.run(["xdotool", "mousemove", "--window", str(window), "250", str(y), "click", "2"],
                           check=True)
            self.assertIsNotNone(site.wait_report("middle-clicked", where=lambda r, y=y: r["id"] == ("same" if y == 150 else "other")))
        time.sleep(1.5)
        beats = len(site.reports("beat"))
        self.assertTrue(wait_until(lambda: len(site.reports("beat")) > beats + 1), "the page is gone")
        self.assertEqual(site.reports("beat")[-1]["post"], "half a post")
        self.assertEqual(site.reports("landed"), [])
        self.assertEqual([r for r in site.requests("site") if "landed" in r["path"]], [])
        self.assertEqual(self.elsewhere_pages(site), [])
        self.assertEqual(self.home.handed_out(), [])
        self.assertEqual(len(client.windows()), 1)
        self.close_and_wait(client)

    def test_redirect_to_a_file_is_refused_and_the_window_stays_usable(self):
        site = self.site("file_redirect")
        client = self.client()
        client.window()
        # After the link's redirect and after the script's, the site's page is back ...
        for step in (0, 1, 2):
            self.assertIsNotNone(site.wait_report("loaded", timeout=60, where=lambda r, s=step: r["step"] == s),
                                 f"the page did not come back for step {step}")
        # ... and a link on it still works.
        self.assertIsNotNone(site.wait_report("landed", where=lambda r: r["via"] == "after-file"))
        self.assertEqual(self.home.handed_out(), [])
        self.assertIsNone(client.process.poll())
        self.close_and_wait(client)


if __name__ == "__main__":
    unittest.main()
