#!/usr/bin/env python3
"""Checks, from the stand-in runtime's call log, what Moorhaven.exe asked of the engine
during one scenario run: the set-up calls in their order with their values, the
document-start scripts against the client's own list, and the program's answers to the
scenario's events.

    check_standin_log.py <log> <render_page_scripts executable> <addresses handed to the browser>
                         <scenario> [interface the stand-in withheld...]

With interfaces withheld (as an older runtime lacks them) the set-up calls are those of the
program's fallbacks, and everything after them is checked as before.

Every navigate line of the scenario says what the program must answer, as a row:
    "expect": ["go" | "cancel" | "stop", ...]   one word for each announcement (the address,
        then each of its "redirects"): went ahead, cancelled, or not cancelled but stopped
        (ICoreWebView2.Stop) and the view closed; fewer words than addresses: the rest must
        never be announced ([] for a navigation that must never start)
    "handed_out": ["<address>", ...]   those of the row's addresses that go to the browser,
        once each; the row's other addresses never do
    "check": "<what the row shows>"    the name of its check
Nothing is handed to the browser but what the rows name. The other events are checked
only for scenario.jsonl.

Prints one "ok"/"FAIL" line per check; exits 1 when any failed."""
import json
import os
import re
import subprocess
import sys

SITE = "https://community.moorhaven.example/"
PROFILE = r"C:\users\ci\AppData\Local\com.lanternfield.moorhaven.desktop"
ARGUMENTS = ("--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
             "--autoplay-policy=no-user-gesture-required")
REFUSAL = "Command plugin:opener|open_url not allowed by ACL"
SCRIPT = "ICoreWebView2.AddScriptToExecuteOnDocumentCreated "

# Calls that come and go with the window (sizes, moves) and the stand-in's own notes.
INCIDENTAL = re.compile(r"event .*|ICoreWebView2Controller\.(put_Bounds .*|NotifyParentWindowPositionChanged)"
                        r"|options CustomSchemeRegistrations 0")


def q(text):
    return re.escape(json.dumps(text, ensure_ascii=False))


def filter_call(host, with_kinds):
    """The filter the program adds for a scheme's host: with request kinds where the
    runtime has them."""
    if with_kinds:
        return rf'ICoreWebView2_22\.AddWebResourceRequestedFilterWithRequestSourceKinds "http://{host}\.localhost/\*" 0 4294967295'
    return rf'ICoreWebView2\.AddWebResourceRequestedFilter "http://{host}\.localhost/\*" 0'


# Each entry is a regular expression for one whole line; SCRIPT lines are compared apart.
FULL_SETUP = [
    rf"CreateWebViewEnvironmentWithOptionsInternal 1 0 {q(PROFILE)}",
    rf"options AdditionalBrowserArguments {q(ARGUMENTS)}",
    r'options Language "[a-z]{2,3}(-[A-Za-z0-9]+)*"',
    r'options TargetCompatibleBrowserVersion "145\.0\.3800\.47"',
    r"options AllowSingleSignOnUsingOSPrimaryAccount 0",
    r"options AreBrowserExtensionsEnabled 0",
    r"options ScrollBarStyle 0",
    r"ICoreWebView2Environment10\.CreateCoreWebView2ControllerOptions",
    r"ICoreWebView2ControllerOptions\.put_IsInPrivateModeEnabled 0",
    r'ICoreWebView2Environment10\.CreateCoreWebView2ControllerWithOptions window private 0 profile ""',
    r"ICoreWebView2Controller\.get_CoreWebView2",
    r"ICoreWebView2_13\.get_Profile",
    r"ICoreWebView2Profile\.put_PreferredColorScheme 1",
    r"ICoreWebView2\.get_Settings",
    r"ICoreWebView2Settings\.put_IsStatusBarEnabled 0",
    r"ICoreWebView2Settings\.put_AreDefaultContextMenusEnabled 1",
    r"ICoreWebView2Settings\.put_IsZoomControlEnabled 0",
    r"ICoreWebView2Settings\.put_AreDevToolsEnabled 0",
    r"ICoreWebView2Settings\.put_IsScriptEnabled 1",
    r"ICoreWebView2Settings4\.put_IsGeneralAutofillEnabled 1",
    r"ICoreWebView2Settings5\.put_IsPinchZoomEnabled 0",
    r"ICoreWebView2Settings6\.put_IsSwipeNavigationEnabled 0",
    r"ICoreWebView2Settings9\.put_IsNonClientRegionSupportEnabled 1",
    r"ICoreWebView2\.add_WindowCloseRequested handler",
    r"ICoreWebView2\.add_NavigationStarting handler",
    r"ICoreWebView2\.add_NewWindowRequested handler",
    "SCRIPT",
    r"ICoreWebView2\.add_WebMessageReceived handler",
    *(filter_call(host, True) for host in ("hostapp", "hostcall")),
    r"ICoreWebView2\.add_WebResourceRequested handler",
] + ["SCRIPT"] * 9 + [
    rf"ICoreWebView2\.Navigate {q(SITE)}",
    r"ICoreWebView2Controller\.put_IsVisible 1",
    r"ICoreWebView2Controller\.MoveFocus 0",
    r"ICoreWebView2Controller4\.put_AllowExternalDrop 0",
]
# What the program calls instead on a runtime without an interface: for each withheld
# interface, each set-up line it changes and the line in its place (None: left out).
# A settings version the runtime lacks is skipped with all its calls.
FALLBACKS = {
    "ICoreWebView2_22": {filter_call(host, True): filter_call(host, False) for host in ("hostapp", "hostcall")},
    "ICoreWebView2Environment10": {
        r"ICoreWebView2Environment10\.CreateCoreWebView2ControllerOptions": None,
        r"ICoreWebView2ControllerOptions\.put_IsInPrivateModeEnabled 0": None,
        r'ICoreWebView2Environment10\.CreateCoreWebView2ControllerWithOptions window private 0 profile ""':
            r"ICoreWebView2Environment\.CreateCoreWebView2Controller window",
    },
}


def expected_setup(withheld):
    """The set-up calls of a runtime that lacks the `withheld` interfaces."""
    setup = []
    for want in FULL_SETUP:
        for interface in withheld:
            if interface in FALLBACKS:
                want = FALLBACKS[interface].get(want, want)
            elif want.startswith(interface + r"\."):
                want = None  # a settings version: skipped
            if want is None:
                break
        if want is not None:
            setup.append(want)
    return setup


failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures += 1
        if detail:
            print("  " + str(detail)[:2000])


def after(lines, pattern, start=0):
    """Index of the first line from `start` on that matches `pattern` fully, or None."""
    for i in range(start, len(lines)):
        if re.fullmatch(pattern, lines[i]):
            return i
    return None


def announcements(lines, addresses, start):
    """What became of a navigation's announcements: its first address from `start` on,
    then each redirect, announced again under the same id. Also the index of the last."""
    got, at, navigation = [], start, None
    for hop, address in enumerate(addresses):
        pattern = (rf"event NavigationStarting {q(address)} id (\d+) user [01] redirect {min(hop, 1)} "
                   rf"cancel ([01])( stopped)?")
        at = after(lines, pattern, at)
        if at is None:
            break
        found = re.fullmatch(pattern, lines[at])
        if navigation is not None and found.group(1) != navigation:
            got.append("announced under another id")
            break
        navigation = found.group(1)
        cancel, stopped = found.group(2) == "1", found.group(3) is not None
        got.append({(False, False): "go", (True, False): "cancel", (False, True): "stop"}
                   .get((cancel, stopped), "cancel and stop"))
        at += 1
    return got, at


def navigation_rows(scenario_path):
    steps = [json.loads(line) for line in open(scenario_path, encoding="utf-8")
             if line.strip() and not line.startswith("#")]
    return [step for step in steps if "navigate" in step]


def check_rows(lines, opened, rows, start):
    expected_out = []
    for row in rows:
        addresses = [row["navigate"], *row.get("redirects", [])]
        name = row.get("check", f"the navigation to {addresses[0]}")
        if "expect" not in row:
            check(f"{name}: its scenario line says what it expects", False)
            continue
        got, last = announcements(lines, addresses, start)
        handed = row.get("handed_out", [])
        expected_out += handed
        counts = {a: opened.count(a) for a in addresses}
        ok = got == row["expect"] and all(counts[a] == (a in handed) for a in addresses)
        if "stop" in got:  # ... and the view goes, once the event has returned
            ok = ok and after(lines, r"ICoreWebView2Controller\.Close", last or start) is not None
        check(name, ok, f"announcements {got}, expected {row['expect']}; handed out {counts}")
    check("nothing is handed to the browser but what the navigations should hand out",
          sorted(opened) == sorted(expected_out), f"handed out {opened}, expected {expected_out}")


def main(log_path, render, opened_path, scenario_path, *withheld):
    SETUP = expected_setup(withheld)
    lines = open(log_path, encoding="utf-8").read().splitlines()
    try:
        opened = open(opened_path, encoding="utf-8").read().splitlines()
    except FileNotFoundError:
        opened = []

    # --- set-up: every call up to taking the drops, in order, nothing else -----------
    end = after(lines, r"ICoreWebView2Controller4\.put_AllowExternalDrop .*")
    setup = [line for line in lines[: (end or 0) + 1] if not INCIDENTAL.fullmatch(line)]
    shapes = ["SCRIPT" if line.startswith(SCRIPT) else line for line in setup]
    mismatch = next((i for i, (line, want) in enumerate(zip(shapes, SETUP))
                     if not (line == want if want == "SCRIPT" else re.fullmatch(want, line))), None)
    if mismatch is None and len(shapes) != len(SETUP):
        mismatch = min(len(shapes), len(SETUP))
    check("set-up calls: environment, options, controller, profile, settings, events, filters, "
          "scripts, start address, visibility, focus and external drops off, in that order",
          mismatch is None,
          mismatch is not None and f"call {mismatch}: expected {SETUP[mismatch] if mismatch < len(SETUP) else 'nothing'}, "
          f"got {shapes[mismatch] if mismatch < len(shapes) else 'nothing'}")

    scripts = [json.loads(line[len(SCRIPT):]) for line in setup if line.startswith(SCRIPT)]
    literal = next((m.group(1) for s in scripts for m in [re.search(r'const key = ("[^"]*");', s)] if m), None)
    key = json.loads(literal) if literal else None
    check("the invoke script holds the per-launch key", bool(key), literal)
    if key:
        rendered = json.loads(subprocess.run([render, "--key", key], check=True, capture_output=True,
                                             text=True).stdout)
        expected = [rendered["host_channel_webview2"]] + [s["source"] for s in rendered["scripts"]]
        names = ["host_channel"] + [s["name"] for s in rendered["scripts"]]
        differs = next((names[i] for i, (a, b) in enumerate(zip(scripts, expected)) if a != b), None)
        check("the document-start scripts are the client's list, text for text, in its order",
              len(scripts) == len(expected) and differs is None,
              f"{len(scripts)} scripts, {len(expected)} expected; first different: {differs}")

    # --- the scenario's events ------------------------------------------------------
    def event(pattern):
        return after(lines, pattern, (end or 0) + 1)

    check("the start address goes ahead",
          after(lines, rf"event NavigationStarting {q(SITE)} id \d+ user 0 redirect 0 cancel 0") is not None)
    rows = navigation_rows(scenario_path)
    check_rows(lines, opened, rows, (end or 0) + 1)
    # A registration the program leaves behind keeps its handler, and the view it holds,
    # alive inside the engine.
    check("every event registration is removed, with its own token, before the view closes",
          "event handlers left at close: none" in lines
          and not any(line.endswith(" matches no registration") for line in lines),
          [line for line in lines if line.startswith("event handlers left") or "matches no registration" in line])
    stops = any("stop" in row.get("expect", []) for row in rows)
    check("the scenario ran to its end" + (", where the view closed" if stops else ""),
          ("scenario stopped: the web view is closed" if stops else "scenario done") in lines)
    strays = [line for line in lines if line.startswith("unimplemented ") or line.endswith("(from another thread)")
              or line.startswith("scenario step not understood") or line.startswith("scenario error")]
    check("no call outside the engine's implemented set, none from another thread", not strays, strays)
    if os.path.basename(scenario_path) != "scenario.jsonl":
        return 1 if failures else 0

    command = re.escape(json.dumps("http://hostcall.localhost/plugin%3Aopener%7Copen_url"))
    answers = [line for line in lines if re.match(rf'event WebResourceRequested "POST" {command} response', line)]
    check("a command request with a wrong key gets no answer",
          len(answers) == 2 and re.search(r"response (none|pending)$", answers[0]), answers[:1])
    check("a command request with the key gets the refusal for plugin:opener|open_url",
          len(answers) == 2 and REFUSAL in answers[1], answers[1:])
    local = after(lines, r'event WebResourceRequested "GET" "http://hostapp\.localhost/" response .*')
    check("a local-origin request gets the 60-byte placeholder as text/html",
          local is not None and re.search(r'response 200 "OK" headers \[(.*,)?"Content-Type: text/html[^"]*"(,.*)?\] body 60 ',
                                          lines[local]), local is not None and lines[local])
    check("a look-alike host matches no filter",
          after(lines, r'event WebResourceRequested "GET" "http://hostapp\.localhost\.example\.com/" matches no filter')
          is not None)

    message = event(r'event WebMessageReceived "https://elsewhere\.example/page" .*')
    replies = [line for line in lines[(message or 0):] if line.startswith("ICoreWebView2.ExecuteScript ")]
    check("a posted call from a remote origin is refused by an evaluated script",
          message is not None and any(REFUSAL in json.loads(line.split(" ", 1)[1]) and "22" in line
                                      for line in replies), replies)
    check("a new-window request is handled with no window",
          event(r'event NewWindowRequested "https://elsewhere\.example/popup" handled 1 new_window none') is not None)
    dark = event(r"event theme dark")
    check("a switch to the dark theme reaches the web view's colour scheme",
          dark is not None and after(lines, r"ICoreWebView2Profile\.put_PreferredColorScheme 2", dark) is not None)
    made = [i for i, line in enumerate(lines) if line.startswith("event engine window made")]
    # Each engine drop target is let go: revoked by the program, or refused because the
    # program had already registered its own on the new window.
    released = [i for i, line in enumerate(lines) if line == "event engine drop target released"]
    check("the engine's drop targets, also on a window it made later, were replaced by the program's",
          len(made) == 2 and len(released) == 2 and event(r"event drop targets on the engine windows: 2 of 2") is not None,
          [line for line in lines if "drop target" in line or "engine window" in line])
    drags = [i for i, line in enumerate(lines) if line.startswith("event drag ")]
    check("a drag with files is answered copy through enter, over and drop, and one that leaves as well",
          [lines[i] for i in drags[:2]] == ["event drag 2 files: enter copy, over copy, drop copy",
                                            "event drag 1 files: enter copy, over copy, leave ok"],
          [lines[i] for i in drags])
    check("a drag of text from the page is refused throughout",
          lines[drags[2]] == "event drag 0 files and text: enter none, over none, drop none"
          if len(drags) == 3 else False, [lines[i] for i in drags])
    # The host takes the drops; the page gets nothing: no script, message or navigation, and
    # the engine's own target never hears of them.
    close = event(r"event WindowCloseRequested")
    after_drags = lines[drags[0]:close] if drags and close else []
    reached = [line for line in after_drags if "engine drop target" in line
               or not (line.startswith("event drag ") or INCIDENTAL.fullmatch(line))]
    check("... and nothing of any drag reaches the page or the engine", bool(after_drags) and not reached,
          reached or "no drags")

    check("window.close() removes the web view",
          close is not None and after(lines, r"ICoreWebView2Controller\.Close", close) is not None)
    check("the scenario ran to its end", "scenario done" in lines)
    strays = [line for line in lines if line.startswith("unimplemented ") or line.endswith("(from another thread)")
              or line.startswith("scenario step not understood")]
    check("no call outside the engine's implemented set, none from another thread", not strays, strays)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
