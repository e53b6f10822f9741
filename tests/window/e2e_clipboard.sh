#!/usr/bin/env bash
# End to end on a real X server: types an address into the real program, presses Encode and
# Copy with real key events, and reads the clipboard from another process, in both forms of
# the link-text option. Leaves a screenshot of the window after Encode and Copy in the output
# folder.
#
# Usage: e2e_clipboard.sh <path to quendrel> <output folder>
set -euo pipefail
export LC_ALL=C

program=$1
outdir=$2
mkdir -p "$outdir"
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
session_need xclip import
workdir=$SESSION_DIR

# Byte for byte: a command substitution would drop a trailing line break.
clipboard_is() {
    printf '%s' "$1" >"$workdir/expected"
    xclip -o -selection clipboard >"$workdir/clipboard" 2>/dev/null &&
        cmp -s "$workdir/expected" "$workdir/clipboard"
}

expect_clipboard() {
    local expected=$1 what=$2
    if ! wait_for clipboard_is "$expected"; then
        echo "e2e: clipboard after $what:" >&2
        cat "$workdir/clipboard" >&2 || true
        echo >&2
        echo "e2e: expected: $expected" >&2
        exit 1
    fi
    echo "e2e: $what: clipboard holds the expected anchor"
}

session_x
session_wm

QT_QPA_PLATFORM=xcb "$program" >"$workdir/quendrel.log" 2>&1 &
app=$!
session_track "$app"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quendrel$' | head -n1)
xdotool windowactivate --sync "$window"

address='kim_2@mail-1.de'
xdotool type --delay 20 "$address"
xdotool key Return # Encode, which passes the focus to Copy
xdotool key Return # Copy
expect_clipboard "$(anchor "$address")" "Encode and Copy with the address as link text"
import -frame -window "$window" "$outdir/e2e-encoded.png"

xdotool key Tab    # from Copy on to the check box
xdotool key space  # link text: the placeholder; the shown result is rebuilt at once
xdotool key Return # Enter on the check box presses Encode
xdotool key alt+k
expect_clipboard "$(anchor "$address" LINK-TEXT)" "the option cleared, Enter on it and Alt+K"

# Closing the window through the window manager (Alt+F4 in openbox) ends the program.
xdotool key alt+F4
app_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for app_ended
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || { echo "e2e: the program ended with status $status" >&2; exit 1; }
echo "e2e: closing the window ended the program"
