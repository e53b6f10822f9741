#!/usr/bin/env python3
"""Runs COMMAND on a terminal of its own, as a user at a console would, types each INPUT line
into it once the previous one has been echoed, and prints what the terminal showed, without
its control sequences, then the command's status. Under wine the terminal is the console that
wine's conhost draws, so a program's console output arrives here as conhost rendered it.

Usage: console_run.py SECONDS INPUT-FILE COMMAND..."""

import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import time

seconds = float(sys.argv[1])
with open(sys.argv[2], "rb") as lines_file:
    lines = lines_file.read().splitlines()
command = sys.argv[3:]

master, slave = pty.openpty()
# Wide enough that no line of the program's is wrapped.
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 250, 0, 0))
process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave,
                           start_new_session=True)
shown = b""
deadline = time.monotonic() + seconds


def console_ready():
    """Whether the console has taken the terminal over, which turns its echo off."""
    return not termios.tcgetattr(slave)[3] & termios.ECHO


while not console_ready() and time.monotonic() < deadline and process.poll() is None:
    time.sleep(0.05)
os.close(slave)
pending = list(lines)
echoed = 0
while time.monotonic() < deadline:
    ready, _, _ = select.select([master], [], [], 0.1)
    if ready:
        try:
            data = os.read(master, 65536)
        except OSError:
            data = b""
        if not data and process.poll() is not None:
            break
        shown += data
    if pending and shown.count(b"\n") >= echoed:
        line = pending.pop(0)
        os.write(master, line + b"\r")
        # The next line waits for this one's echo and line end.
        echoed = shown.count(b"\n") + 1
    if process.poll() is not None and not ready:
        break
if process.poll() is None:
    process.kill()
status = process.wait()
text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", b"", shown).replace(b"\r", b"")
sys.stdout.buffer.write(text)
print(f"status {status}")
