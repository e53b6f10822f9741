#!/usr/bin/python3
"""Prints each startup-notification message ("new: ID=...", "remove: ID=...") sent to the root
window of $DISPLAY, one a line, as a launcher's monitor reads them: a message comes in pieces of
20 bytes, the first as _NET_STARTUP_INFO_BEGIN, and ends at its first NUL byte. Prints "ready"
once it listens."""
import sys

from Xlib import X, display

screen = display.Display()
root = screen.screen().root
root.change_attributes(event_mask=X.PropertyChangeMask)
begin = screen.intern_atom("_NET_STARTUP_INFO_BEGIN")
more = screen.intern_atom("_NET_STARTUP_INFO")
screen.sync()
print("ready", flush=True)

pending = {}
while True:
    event = screen.next_event()
    if event.type != X.ClientMessage or event.client_type not in (begin, more):
        continue
    sender = event.window.id
    if event.client_type == begin:
        pending[sender] = b""
    elif sender not in pending:
        continue
    piece = bytes(event.data[1])
    pending[sender] += piece.split(b"\0", 1)[0]
    if b"\0" in piece:
        print(pending.pop(sender).decode("utf-8", "replace"), flush=True)
