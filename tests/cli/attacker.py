#!/usr/bin/env python3
"""The local attacker of the race test, run as a user who owns FOLDER and its parent: the moment
the encoder's new file appears in FOLDER it swaps, as STRATEGY says, a link to TARGET onto the
new file's name ("temporary"), the folder itself for a link to TARGET's folder ("folder"), or
the page for a link to TARGET ("page"). Prints "ready" once it watches; acts on every new file
until it is ended.

Usage: attacker.py STRATEGY FOLDER PAGE TARGET"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import inotify  # noqa: E402

strategy, folder, page, target = sys.argv[1:]
parent = os.path.dirname(folder)


def swap_in_link(name, pointing_to):
    """Puts a link at name in one rename, whatever stood there."""
    planted = os.path.join(os.path.dirname(name), ".planted")
    try:
        os.unlink(planted)
    except FileNotFoundError:
        pass
    os.symlink(pointing_to, planted)
    os.rename(planted, name)


watcher = inotify.Inotify()
watcher.watch(folder, inotify.IN_CREATE)
print("ready", flush=True)
for mask, name in watcher.events():
    if not name.startswith(".quendrel-"):
        continue
    try:
        if strategy == "temporary":
            swap_in_link(os.path.join(folder, name), target)
        elif strategy == "folder":
            os.rename(folder, folder + ".gone")
            swap_in_link(folder, os.path.dirname(target))
        elif strategy == "page":
            swap_in_link(os.path.join(folder, page), target)
    except OSError as error:
        print(f"attacker: {strategy}: {error}", file=sys.stderr, flush=True)
