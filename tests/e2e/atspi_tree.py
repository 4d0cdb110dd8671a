"""Prints what the accessibility tree (AT-SPI) shows of one process: the application's
name, then every object that is showing, one JSON line each: [depth, role, name].

With --through-hidden it also looks inside objects that are not showing, for showing
ones: the page's own tree (its document, headings, links) hangs below the web view's
container, which the engine never reports as showing.

Run with a Python that has GObject introspection and Atspi (Debian's python3-gi and
gir1.2-atspi-2.0); the session bus of the process must be in the environment.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth, out, through_hidden):
    for index in range(min(node.get_child_count(), 200)):
        child = node.get_child_at_index(index)
        if child is None:
            continue
        if child.get_state_set().contains(Atspi.StateType.SHOWING):
            out.append([depth, child.get_role_name(), child.get_name()])
        elif not through_hidden:
            continue
        walk(child, depth + 1, out, through_hidden)


def main():
    pid = int(sys.argv[1])
    through_hidden = "--through-hidden" in sys.argv[2:]
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None or app.get_process_id() != pid:
            continue
        out = []
        walk(app, 1, out, through_hidden)
        print(json.dumps(app.get_name()))
        for entry in out:
            print(json.dumps(entry))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
