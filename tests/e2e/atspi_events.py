"""Prints what the accessibility tree (AT-SPI) tells a screen reader while it runs (about
one process when given its id, else about every one on the bus): one JSON line per
event, [type, role, name, description, detail1], for objects that start showing, take
the focus or change their description. "ready" comes first, once the listener is
registered, so it may start before the process it listens to.

Run with a Python that has GObject introspection and Atspi (Debian's python3-gi and
gir1.2-atspi-2.0); the session bus of the process must be in the environment.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

EVENTS = ("object:state-changed:showing", "object:state-changed:focused",
          "object:property-change:accessible-description")


def main():
    pid = int(sys.argv[1]) if len(sys.argv) > 1 else None

    def on_event(event):
        try:
            source = event.source
            if source is None or (pid is not None and source.get_process_id() != pid):
                return
            print(json.dumps([event.type, source.get_role_name(), source.get_name(),
                              source.get_description(), event.detail1]), flush=True)
        except Exception:  # an object gone before it could be read
            pass

    listener = Atspi.EventListener.new(on_event)
    for event in EVENTS:
        listener.register(event)
    print(json.dumps("ready"), flush=True)
    Atspi.event_main()


if __name__ == "__main__":
    sys.exit(main())
