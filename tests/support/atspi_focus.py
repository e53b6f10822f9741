#!/usr/bin/python3
"""Prints the role and name of each accessible object that takes the focus, one per line, as a
screen reader hears of it: from AT-SPI's object:state-changed:focused events. Writes
"listening" to the file given as the first argument once it is registered for them."""
import sys

import pyatspi


def on_focus(event):
    if event.detail1 != 1:
        return
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception:  # the object may be gone by the time it is asked
        return
    print(f"{role}: {name}", flush=True)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
with open(sys.argv[1], "w") as ready:
    ready.write("listening\n")
pyatspi.Registry.start()
