#!/usr/bin/env bash
# quendrel-encode.exe as a Windows user runs it from the unpacked zip: a console program, and
# under wine, with nothing but the unpacked folder for its libraries, the same table, statuses
# and errors as on Linux (tests/encode/table.sh), byte for byte with LF line ends. Runs inside
# tests/windows/wine-session.
#
# Usage: encode_zip.sh <zip> <project version>
set -euo pipefail
export LC_ALL=C

zip=$1
version=$2
[ -n "${WINEPREFIX:-}" ] || { echo "encode: run through tests/windows/wine-session" >&2; exit 1; }
. "$(dirname "$0")/../support/session.sh"
session_need unzip wine x86_64-w64-mingw32-objdump

unzip -q "$zip" -d "$SESSION_DIR/unpacked"
program=$(find "$SESSION_DIR/unpacked" -name quendrel-encode.exe)
[ -n "$program" ] || { echo "encode: the zip holds no quendrel-encode.exe" >&2; exit 1; }
# A console program gets the standard streams of the command prompt that starts it.
x86_64-w64-mingw32-objdump -p "$program" | grep -q '^Subsystem.*(Windows CUI)$' ||
    { echo "encode: quendrel-encode.exe is not a console program" >&2; exit 1; }
echo "encode: the zip holds quendrel-encode.exe, a console program"

WINEPATH= "$(dirname "$0")/../encode/table.sh" "$version" env LC_ALL=C.UTF-8 wine "$program"
