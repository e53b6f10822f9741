#!/usr/bin/env python3
"""Runs COMMAND with the default action for every signal and sends it SIGNAL AT seconds after the
first new file of the encoder appears in FOLDER, or after DELAY seconds from the start if none
does by then. Prints the command's status as the shell gives it (128 + N when the signal ended
it).

Usage: interrupt.py SIGNAL FOLDER DELAY AT COMMAND..."""

import os
import select
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import inotify  # noqa: E402

name, folder, delay, at = sys.argv[1:5]
command = sys.argv[5:]
number = getattr(signal, "SIG" + name)
watcher = inotify.Inotify()
watcher.watch(folder, inotify.IN_CREATE)


def default_signals():
    for each in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(each, signal.SIG_DFL)


process = subprocess.Popen(command, preexec_fn=default_signals, stderr=subprocess.DEVNULL)
# The new file, or the start if the page is written before the watch sees it.
ready, _, _ = select.select([watcher.fd], [], [], float(delay))
if ready:
    os.read(watcher.fd, 64 * 1024)
try:
    process.wait(timeout=float(at))
except subprocess.TimeoutExpired:
    process.send_signal(number)
status = process.wait(timeout=60)
print(128 - status if status < 0 else status)
