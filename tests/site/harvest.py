#!/usr/bin/python3
"""What a harvester reads in a built site, and what XML and JSON readers read from it.

Usage: harvest.py find FOLDER...          every address a plain pattern finds in the raw bytes
                                          of every file, as FILE:LINE:COLUMN, one a line
       harvest.py same BEFORE AFTER       whether each feed, sitemap and JSON file of AFTER
                                          reads as the same document as in BEFORE

The pattern is the harvester's own, not the program's: atext and dots, "@", labels of letters,
digits, hyphens and non-ASCII bytes, a last label of two or more letters or an xn-- label.
Lines end at LF, CR LF or CR; columns count characters in UTF-8, bytes elsewhere.
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

ADDRESS = re.compile(
    rb"[A-Za-z0-9!#$%&'*+/=?^_`{|}~-][A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]*"
    rb"@(?:[A-Za-z0-9\x80-\xff-]+\.)+(?:xn--[A-Za-z0-9-]+|[A-Za-z]{2,})(?![A-Za-z0-9])")


def files(folder):
    for parent, folders, names in os.walk(folder):
        folders.sort()
        for name in sorted(names):
            yield os.path.join(parent, name)


def place(data, offset):
    line_start = max(data.rfind(b"\n", 0, offset), data.rfind(b"\r", 0, offset)) + 1
    line = 1 + len(re.findall(rb"\r\n|\r|\n", data[:line_start]))
    prefix = data[line_start:offset]
    try:
        column = len(prefix.decode("utf-8")) + 1
    except UnicodeDecodeError:
        column = len(prefix) + 1
    return line, column


def find(folders):
    for folder in folders:
        for path in files(folder):
            with open(path, "rb") as file:
                data = file.read()
            for match in ADDRESS.finditer(data):
                print("%s:%d:%d" % ((path,) + place(data, match.start())))


def read_document(path):
    if path.endswith(".json"):
        with open(path, encoding="utf-8") as file:
            return json.load(file)
    if path.endswith(".xml"):
        return ElementTree.canonicalize(from_file=path)
    return None


def same(before, after):
    compared = 0
    for path in files(before):
        document = read_document(path)
        if document is None:
            continue
        protected = read_document(os.path.join(after, os.path.relpath(path, before)))
        if protected != document:
            print("%s: reads as another document after protection" % path)
            return 1
        compared += 1
    print("%d feeds, sitemaps and JSON files read the same" % compared)
    return 0 if compared else 1


if __name__ == "__main__":
    if sys.argv[1] == "find":
        find(sys.argv[2:])
    else:
        sys.exit(same(sys.argv[2], sys.argv[3]))
