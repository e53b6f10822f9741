#!/usr/bin/env bash
# quendrel-encode.exe as a Windows user runs it from the unpacked zip: a console program, and
# under wine, with nothing but the unpacked folder for its libraries, the same table, statuses
# and errors as on Linux (tests/cli/table.sh), byte for byte with LF line ends, and the HTML
# filter on its test pages and in place, also where the code page ends (encode_wide.sh). Runs
# inside tests/windows/wine-session.
#
# Usage: encode_zip.sh <zip> <project version> <consoletype.exe>
set -euo pipefail
export LC_ALL=C

zip=$1
version=$2
typist=$3
[ -n "${WINEPREFIX:-}" ] || { echo "encode: run through tests/windows/wine-session" >&2; exit 1; }
. "$(dirname "$0")/../support/session.sh"
session_need unzip wine x86_64-w64-mingw32-objdump x86_64-w64-mingw32-windres

unzip -q "$zip" -d "$SESSION_DIR/unpacked"
program=$(find "$SESSION_DIR/unpacked" -name quendrel-encode.exe)
[ -n "$program" ] || { echo "encode: the zip holds no quendrel-encode.exe" >&2; exit 1; }
# A console program gets the standard streams of the command prompt that starts it. grep reads
# all of objdump's output, which would otherwise fail on the closed pipe under pipefail.
x86_64-w64-mingw32-objdump -p "$program" | grep '^Subsystem.*(Windows CUI)$' >/dev/null ||
    { echo "encode: quendrel-encode.exe is not a console program" >&2; exit 1; }
echo "encode: the zip holds quendrel-encode.exe, a console program"

encoder=(env WINEPATH= LC_ALL=C.UTF-8 wine "$program")
"$(dirname "$0")/../cli/table.sh" "$version" "${encoder[@]}"

# The HTML filter: the test pages judged by html5lib as on Linux, and --in-place, whose rename
# over the page is Windows' own.
pages=$(dirname "$0")/../htmlfilter/pages
"$(dirname "$0")/../htmlfilter/html5lib_oracle.py" "$pages" "${encoder[@]}" --html
cp "$pages/plain-link.html" "$SESSION_DIR/page.html"
"${encoder[@]}" --html <"$pages/plain-link.html" >"$SESSION_DIR/expected.html" 2>/dev/null
for run in first second; do
    (cd "$SESSION_DIR" && "${encoder[@]}" --html --in-place page.html) 2>"$SESSION_DIR/err" ||
        { echo "encode: --in-place, $run run: status $?" >&2; exit 1; }
    grep -qx 'quendrel-encode: page.html: 1 link protected' "$SESSION_DIR/err" &&
        cmp -s "$SESSION_DIR/expected.html" "$SESSION_DIR/page.html" &&
        ! compgen -G "$SESSION_DIR/.quendrel-*" >/dev/null ||
        { echo "encode: --in-place, $run run: not the filtered page, or a file left" >&2; exit 1; }
done
echo "encode: --in-place replaces the page under Windows, and a second run keeps it"

# Folders outside the ANSI code page, the console, the version resource and manifest.
"$(dirname "$0")/encode_wide.sh" "$program" "$typist" "$pages" env WINEPATH= wine
