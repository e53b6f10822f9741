#!/usr/bin/python3
"""Prints what Orca presented in its debug file from byte OFFSET on, in order: "speech: TEXT"
for each SPEECH OUTPUT line and "braille: TEXT" for each BRAILLE LINE, then "next: N", the
offset after the last whole line read. A line still being written is left for the next call.

Usage: orca_presented.py DEBUG_FILE OFFSET
"""
import re
import sys

# An utterance ends with its voice settings: a dict, or a list of one, after an optional voice.
SPEECH = re.compile(r" - SPEECH OUTPUT: '(.*)'(?: voice=[a-z]*)? *\[?\{[^{}]*\}\]?$")
BRAILLE = re.compile(r" - BRAILLE LINE:  '(.*)'$")


def presented(line):
    for kind, pattern in (("speech", SPEECH), ("braille", BRAILLE)):
        match = pattern.search(line)
        if match:
            return f"{kind}: {match.group(1)}"
    return None


def main(path, offset):
    with open(path, "rb") as debug:
        debug.seek(offset)
        for raw in debug:
            if not raw.endswith(b"\n"):
                break
            offset += len(raw)
            shown = presented(raw.decode("utf-8", errors="replace").rstrip("\n"))
            if shown is not None:
                print(shown)
    print(f"next: {offset}")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
