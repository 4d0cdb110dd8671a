"""End-to-end tests of the command bridge in the Linux client: what hostile and careless
pages get from it, over the custom scheme and over the message channel."""
import subprocess
import time
import unittest

from harness import ELSEWHERE, SITE, ClientTest, wait_until

REFUSED = {"ok": False, "error": "Command plugin:opener|open_url not allowed by ACL"}
WRONG_KEY = "dropped a command call that presented a wrong invoke key"


def not_bytes(index):
    return {"ok": False, "error": f"TypeError: An array payload holds bytes: item {index} is not an integer "
                                  "from 0 to 255."}


# [1, 256], ["a"], [1.5], [-1] in bridge_tools.js: the offending item of each.
NOT_BYTES = [not_bytes(1), not_bytes(0), not_bytes(0), not_bytes(0)]


class BridgeTests(ClientTest):
    # Generous: these pages run while the other test groups load the machine.
    def run_scenario(self, scenario, event, timeout=120):
        site = self.site(scenario)
        client = self.client()
        client.window()
        found = site.wait_report(event, timeout=timeout)
        self.assertIsNotNone(found, f"the page never reported {event}")
        self.close_and_wait(client)
        return found, client.stderr.splitlines()

    def test_invoke_key_stays_out_of_page_reach_on_the_message_channel(self):
        hunt, stderr = self.run_scenario("bridge_key", "key-hunt")
        # The page's content rules block the custom scheme: everything went over the channel.
        self.assertTrue(hunt["channel"], hunt)
        self.assertEqual(hunt["calls"], [REFUSED, REFUSED])
        # The hooks were live: they saw what the page itself sent.
        self.assertEqual(hunt["canaries"], ["canary-payload", "canary-map", "canary-header"])
        # Whatever the page overheard, no forged call was answered.
        self.assertEqual(hunt["answered"], 0, hunt)
        self.assertEqual(sum(WRONG_KEY in line for line in stderr), hunt["tried"])
        # Refused in the page, as on the custom scheme.
        self.assertEqual(hunt["arrays"], NOT_BYTES)

    def test_forged_and_malformed_calls_on_the_custom_scheme(self):
        faults, stderr = self.run_scenario("bridge_faults", "faults")
        # A wrong key is never answered: the forger's fetch neither resolves nor fails.
        self.assertEqual(faults["wrongKey"], {"settled": False})
        self.assertEqual(sum(WRONG_KEY in line for line in stderr), 1)
        # A value with a space is not a string.
        self.assertEqual(faults["spaced"], {"settled": True, "status": 500,
                                            "body": "Host callback header value must be a string"})
        # The page's own calls still go over the custom scheme.
        self.assertEqual(faults["own"], REFUSED)
        self.assertEqual(faults["warnings"], [])
        self.assertEqual(faults["arrays"], NOT_BYTES)

    def test_a_page_hands_out_one_address_in_a_while_and_the_member_any(self):
        # A timer sends the window to a mail composer and a browser by turns, every 1 ms.
        site = self.site("hand_out_flood")
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("flooded", timeout=60))
        # Only the first went out, without the file the mail address asked to attach.
        self.assertEqual(self.home.handed_out(), ["mailto:ada@example.com?subject=Hi&body=b"])
        # The member's click goes out at once all the same.
        subprocess.run(["xdotool", "mousemove", "--window", str(window), "250", "150", "click", "1"], check=True)
        member = f"{ELSEWHERE}/elsewhere.html?from=member"
        self.assertTrue(wait_until(lambda: member in self.home.handed_out(), timeout=15),
                        f"handed out: {self.home.handed_out()}")
        self.assertEqual(len(self.home.handed_out()), 2)
        self.close_and_wait(client)

    def test_one_click_hands_out_one_address_however_long_its_gesture_lasts(self):
        # The click's handler clicks 400 mail links in timers, 5 ms apart, where the engine
        # still counts the member's gesture: the first is the member's, the rest the page's.
        site = self.site("gesture_flood")
        client = self.client()
        window = client.window()
        self.assertIsNotNone(site.wait_report("loaded"))
        subprocess.run(["xdotool", "mousemove", "--window", str(window), "400", "300", "click", "1"],
                       check=True)
        self.assertIsNotNone(site.wait_report("flooded", timeout=30))
        time.sleep(1.0)
        handed_out = self.home.handed_out()
        self.assertEqual(handed_out[:1], ["mailto:person0@example.com?subject=0"])
        # At most the page's own one in a while besides.
        self.assertLessEqual(len(handed_out), 2, handed_out)
        self.close_and_wait(client)

    def test_refused_new_window_links_navigate_the_window(self):
        site = self.site("dead_links")
        client = self.client()
        client.window()
        self.assertIsNotNone(site.wait_report("loaded", timeout=60))
        targets = [f"{ELSEWHERE}/elsewhere.html?from=ctrl", f"{ELSEWHERE}/elsewhere.html?from=download"]
        self.assertTrue(wait_until(lambda: self.home.handed_out() == targets, timeout=60),
                        f"handed out: {self.home.handed_out()}")
        self.assertIsNotNone(site.wait_report("still-here", timeout=60), "the page that had the links is gone")
        landed = site.wait_report("landed", timeout=60)
        self.assertIsNotNone(landed, "the same-site link went nowhere")
        self.assertEqual((landed["page"], landed["top"]), (f"{SITE}/scenarios/landed.html?via=base", True))
        self.assertEqual(site.reports("elsewhere-loaded"), [], "another site loaded in the window")
        self.assertEqual(len(client.windows()), 1)
        self.close_and_wait(client)


if __name__ == "__main__":
    unittest.main()
