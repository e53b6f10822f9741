#!/usr/bin/env python3
"""Watches FOLDER and logs, the moment each is created and each time it is written, the mode
of every new file the encoder makes there ("create NAME 600", "write NAME 600"; "gone" where it
was renamed before it could be read). Prints "ready" once the watch is set; runs until it is
ended.

Usage: temporary_modes.py FOLDER LOG"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import inotify  # noqa: E402

folder, log_path = sys.argv[1:]
watcher = inotify.Inotify()
watcher.watch(folder, inotify.IN_CREATE | inotify.IN_MODIFY)
with open(log_path, "w", buffering=1) as log:
    print("ready", flush=True)
    for mask, name in watcher.events():
        if not name.startswith(".quendrel-"):
            continue
        event = "create" if mask & inotify.IN_CREATE else "write"
        try:
            mode = f"{os.lstat(os.path.join(folder, name)).st_mode & 0o7777:o}"
        except FileNotFoundError:
            mode = "gone"
        log.write(f"{event} {name} {mode}\n")
