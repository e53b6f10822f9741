#!/usr/bin/env bash
# The program's command line as a Windows user meets it: started without a console, as from
# Explorer, a shortcut or a file dropped onto it, quendrel.exe from the unpacked zip shows its
# usage, its version or a refusal in a message box titled Quendrel, which Return closes; the
# program then ends with the status it has on Linux. What the box shows is read from wine's own
# trace of the message boxes it opens. Runs inside tests/windows/wine-session.
#
# Usage: e2e_commandline.sh <zip> <version>
set -euo pipefail
export LC_ALL=C.UTF-8

zip=$1
version=$2
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] ||
    { echo "commandline: run through tests/windows/wine-session" >&2; exit 1; }
. "$(dirname "$0")/../support/session.sh"
session_need unzip wine xdotool python3
SESSION_TIMEOUT=$(session_scaled 30)

fail() { echo "commandline: $*" >&2; exit 1; }

unzip -q "$zip" -d "$SESSION_DIR/unpacked"
folder=$(find "$SESSION_DIR/unpacked" -mindepth 1 -maxdepth 1 -type d)

# The text of the message box that wine's trace shows, with its escapes read back; the trace
# gives the first 300 characters or so of a longer text.
box_text() {
    python3 -c '
import re, sys
plain = {"\\": "\\", "n": "\n", "t": "\t", "r": "\r", "\"": "\""}
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    found = re.search(r"MSGBOX_OnInit L\"(.*)\"(\.\.\.)?$", line.rstrip("\n"))
    if found:
        print(re.sub(r"\\(\\|n|t|r|\"|[0-9a-f]{4})",
                     lambda m: plain.get(m.group(1)) or chr(int(m.group(1), 16)),
                     found.group(1)), end="")
        break' "$1"
}

# Runs the program with ARGS, closes the box it shows with Return and checks the status and that
# the box's text starts with EXPECTED; BOX_TEXT holds the whole text afterwards.
expect_box() {
    local status=$1 expected=$2
    shift 2
    local trace=$SESSION_DIR/trace.log window code=0
    (cd "$folder" && WINEPATH='' WINEDEBUG=trace+msgbox exec wine ./quendrel.exe "$@") 2>"$trace" &
    local app=$!
    session_track "$app"
    wait_for visible_window '^Quendrel$' || fail "quendrel.exe $* shows no window titled Quendrel"
    window=$found_window
    xdotool windowactivate --sync "$window" key Return
    wait "$app" || code=$?
    [ "$code" -eq "$status" ] || fail "quendrel.exe $* ended with $code, not $status"
    BOX_TEXT=$(box_text "$trace")
    [[ $BOX_TEXT == "$expected"* ]] ||
        fail "quendrel.exe $* showed '$BOX_TEXT', not '$expected...'"
    echo "commandline: quendrel.exe $* shows its answer in a box, Return closes it, status $status"
}

# That the usage names no X11-only option is tst_tcommandline's, which runs under wine too. The
# box flows each paragraph to its width, and speaks the language of Windows' user interface,
# which wine takes from the locale.
expect_box 0 "Usage: quendrel.exe [--help | --version | Qt option...]

Opens the Quendrel window, which turns an e-mail address into a mailto link written as decimal character references.

--help: show this help and exit
" --help
LC_ALL=de_DE.UTF-8 expect_box 0 "Aufruf: quendrel.exe [--help | --version | Qt-Option...]

Öffnet das Fenster von Quendrel, das eine E-Mail-Adresse in einen mailto-Link aus dezimalen Zeichenreferenzen verwandelt.
" --help

expect_box 0 "Quendrel $version" --version

# A file dropped onto the program, from a folder whose name has a space and umlauts.
dropped='C:\Users\Prüfung Ä\Downloads\Adressen.txt'
expect_box 2 "quendrel.exe: unrecognized argument '$dropped'" "$dropped"
[[ $BOX_TEXT == *"Try 'quendrel.exe --help' for more information." ]] ||
    fail "the refusal does not point to --help"
