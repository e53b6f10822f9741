#!/usr/bin/env bash
# End to end on Wayland: the real program on Qt's Wayland platform under weston, driven by
# real key events, Copy read by another Wayland client: every type the clipboard offers, while
# the program runs and after it has ended, when weston holds the clipboard itself.
#
# Usage: e2e_wayland.sh <path to quendrel>
set -euo pipefail
export LC_ALL=C

program=$1
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
session_need wl-paste
workdir=$SESSION_DIR

paste_is() {
    wl-paste --no-newline "$@" >"$workdir/pasted" 2>/dev/null &&
        cmp -s "$workdir/expected" "$workdir/pasted"
}

# Each offered type must hold exactly the expected text; text/plain must be among them.
expect_every_type() {
    local when=$1 type count=0
    wait_for paste_is || { echo "e2e: $when the clipboard holds:" >&2; cat "$workdir/pasted" >&2; exit 1; }
    wl-paste --list-types >"$workdir/types"
    grep -qx 'text/plain' "$workdir/types" ||
        { echo "e2e: $when no text/plain is offered:" >&2; cat "$workdir/types" >&2; exit 1; }
    while read -r type; do
        paste_is --type "$type" ||
            { echo "e2e: $when type $type holds:" >&2; cat "$workdir/pasted" >&2; exit 1; }
        count=$((count + 1))
    done <"$workdir/types"
    echo "e2e: $when all $count types hold exactly the anchor ($(tr '\n' ' ' <"$workdir/types"))"
}

session_x
session_weston

# No X display for the program: it has to run on Wayland. The protocol log tells when its
# window has the keyboard.
WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland env -u DISPLAY "$program" >"$workdir/quendrel.log" 2>&1 &
app=$!
session_track "$app"
session_expect "the program's window" "$workdir/quendrel.log" \
    grep -q 'wl_keyboard@[0-9]*\.enter' "$workdir/quendrel.log"

address='kim_2@mail-1.de'
anchor "$address" >"$workdir/expected"
xdotool type --delay 20 "$address"
xdotool key Return # Encode, which passes the focus to Copy
xdotool key Return # Copy
expect_every_type "while the program runs:"

kill "$app"
wait "$app" || true
expect_every_type "after the program has ended:"
