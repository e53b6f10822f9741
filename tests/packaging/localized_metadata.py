#!/usr/bin/python3
"""Prints what a software centre and a desktop read from the installed metadata in one language.

The AppStream metainfo is read by libappstream, the library behind GNOME Software and KDE
Discover; the desktop entry by GLib's GDesktopAppInfo, as GNOME Shell reads it. One line per
field: "<file>.<field><TAB><value>", keywords joined by ";".

Usage: localized_metadata.py <installed root> <app id> <language>
"""
import os
import sys

import gi

gi.require_version("AppStream", "1.0")
gi.require_version("Gio", "2.0")
from gi.repository import AppStream, Gio  # noqa: E402


def metainfo_fields(path, language):
    metadata = AppStream.Metadata()
    metadata.set_locale(language)
    metadata.parse_file(Gio.File.new_for_path(path), AppStream.FormatKind.XML)
    component = metadata.get_component()
    return {
        "name": component.get_name(),
        "summary": component.get_summary(),
        "description": component.get_description(),
        "caption": component.get_screenshots()[0].get_caption(),
        "keywords": ";".join(component.get_keywords()),
    }


def desktop_fields(path):
    entry = Gio.DesktopAppInfo.new_from_filename(path)
    return {
        "name": entry.get_name(),
        "genericname": entry.get_generic_name(),
        "comment": entry.get_description(),
        "keywords": ";".join(entry.get_keywords()),
    }


def main():
    root, app_id, language = sys.argv[1:4]
    share = os.path.join(root, "usr", "share")
    # GLib takes the language from the environment and finds the program on PATH, as a session does.
    os.environ["LANGUAGE"] = language
    os.environ["PATH"] = os.path.join(root, "usr", "bin") + os.pathsep + os.environ["PATH"]
    files = {
        "metainfo": metainfo_fields(os.path.join(share, "metainfo", app_id + ".metainfo.xml"),
                                    language),
        "desktop": desktop_fields(os.path.join(share, "applications", app_id + ".desktop")),
    }
    for file, fields in files.items():
        for field, value in fields.items():
            print(f"{file}.{field}\t{' '.join(value.split())}")


if __name__ == "__main__":
    main()
