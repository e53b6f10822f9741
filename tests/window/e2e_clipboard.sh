#!/usr/bin/env bash
# End to end on a real X server: types an address into the real program, presses Encode and
# Copy with real key events, and reads the clipboard from another process, in both forms of
# the link-text option, every text target it offers, and the primary selection. Also real
# Alt chords, AltGr on a German layout, and pastes of lines with their line breaks by Ctrl+V
# and middle-click. Leaves a screenshot of the window after Encode and Copy in the output
# folder. What the window copies is also what quendrel-encode writes for the same address.
#
# Usage: e2e_clipboard.sh <path to quendrel> <output folder> <path to quendrel-encode>
set -euo pipefail
export LC_ALL=C

program=$1
outdir=$2
encoder=$3
mkdir -p "$outdir"
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
. "$(dirname "$0")/../support/x_clipboard.sh"
session_need xclip import setxkbmap
workdir=$SESSION_DIR

# Every target the selection offers, bar X11's own bookkeeping ones, must read back exactly as
# the expected text: a rich flavour (HTML, markdown, ODF) fails here.
expect_targets() {
    local selection=$1 expected=$2 target count=0
    printf '%s' "$expected" >"$workdir/expected"
    xclip -o -selection "$selection" -t TARGETS >"$workdir/targets"
    while read -r target; do
        case $target in TARGETS | MULTIPLE | TIMESTAMP | SAVE_TARGETS) continue ;; esac
        xclip -o -selection "$selection" -t "$target" >"$workdir/target"
        if ! cmp -s "$workdir/expected" "$workdir/target"; then
            echo "e2e: $selection target $target holds:" >&2
            cat "$workdir/target" >&2
            echo >&2
            exit 1
        fi
        count=$((count + 1))
    done <"$workdir/targets"
    grep -qx 'text/plain' "$workdir/targets" && grep -qx UTF8_STRING "$workdir/targets" ||
        { echo "e2e: $selection offers no plain text:" >&2; cat "$workdir/targets" >&2; exit 1; }
    echo "e2e: $selection: all $count text targets hold exactly the anchor ($(tr '\n' ' ' <"$workdir/targets"))"
}

# The command-line encoder writes, byte for byte, what the clipboard holds and a line feed.
expect_encoder_agrees() {
    local what=$1
    shift
    "$encoder" "$@" >"$workdir/encoded"
    { xclip -o -selection clipboard; printf '\n'; } >"$workdir/copied"
    cmp -s "$workdir/copied" "$workdir/encoded" ||
        { echo "e2e: quendrel-encode $*, $what, wrote:" >&2; cat "$workdir/encoded" >&2; exit 1; }
    echo "e2e: quendrel-encode $*: the same anchor as the window copied, $what"
}

# Empties the address field by a real click into it, Ctrl+A and Backspace.
clear_field() {
    xdotool mousemove --window "$window" 200 18 click 1
    xdotool key ctrl+a BackSpace
}

# Offers a text on a selection from another process, as a mail program does after Copy.
offer() {
    printf '%b' "$2" | xclip -selection "$1" -quiet >/dev/null 2>&1 &
    session_track $!
    wait_for test "$(xclip -o -selection "$1" 2>/dev/null | wc -c)" -gt 0
}

session_x
session_wm
layout=$(setxkbmap -query | awk '$1 == "layout:" { print $2 }')

session_app "$program"
app=$session_app_pid
window=$session_window

address='kim_2@mail-1.de'
xdotool type --delay 20 "$address"
xdotool key Return # Encode, which passes the focus to Copy
xdotool key Return # Copy
expect_clipboard "$(anchor "$address")" "Encode and Copy with the address as link text"
expect_targets clipboard "$(anchor "$address")"
expect_targets primary "$(anchor "$address")"
expect_encoder_agrees "the address as link text" "$address"
import -frame -window "$window" "$outdir/e2e-encoded.png"

xdotool key Tab    # from Copy on to the check box
xdotool key space  # link text: the placeholder; the shown result is rebuilt at once
xdotool key Return # Enter on the check box presses Encode
xdotool key alt+k
expect_clipboard "$(anchor "$address" LINK-TEXT)" "the option cleared, Enter on it and Alt+K"
expect_encoder_agrees "the placeholder as link text" --placeholder "$address"

# From here on the link text is the placeholder. Alt chords that no enabled control takes leave the address as it was; copied by Ctrl+C.
clear_field
xdotool type --delay 20 'info@example.'
xdotool key alt+d alt+shift+d alt+f alt+k
xdotool key ctrl+a ctrl+c
expect_clipboard 'info@example.' "Alt+D with Encode disabled, Alt+Shift+D, Alt+F and Alt+K"
xdotool key End
xdotool type --delay 20 'org'
xdotool key alt+d # Encode, now enabled; an access key clicks a moment later
# Alt+K does nothing until Encode has shown Copy.
copied_by_alt_k() { xdotool key alt+k && clipboard_is "$1"; }
wait_for copied_by_alt_k "$(anchor 'info@example.org' LINK-TEXT)" ||
    { echo "e2e: Alt+D with Encode enabled, then Alt+K, copied nothing" >&2; exit 1; }
echo "e2e: Alt+D with Encode enabled and Alt+K: clipboard holds the expected anchor"

# A German layout's AltGr+Q is the at-sign. The layout is set back also when this fails.
trap 'status=$?; setxkbmap -layout "$layout" || true; session_stop "$status"' EXIT
setxkbmap de
clear_field
xdotool type --delay 20 'altgr'
xdotool key ISO_Level3_Shift+q
xdotool type --delay 20 'example.org'
xdotool key Return Return
expect_clipboard "$(anchor 'altgr@example.org' LINK-TEXT)" "AltGr+Q on a German layout"
setxkbmap -layout "$layout"

# A copied line pasted with its line break, and an address wrapped over two lines pasted by
# middle-click, arrive joined.
clear_field
offer clipboard 'paste.me@mail-1.de\n'
xdotool key ctrl+v Return Return
expect_clipboard "$(anchor 'paste.me@mail-1.de' LINK-TEXT)" "Ctrl+V of a line with its line break"
clear_field
offer primary 'middle@exam\r\nple.org\r\n'
xdotool mousemove --window "$window" 200 18 click 2
xdotool key Return Return
expect_clipboard "$(anchor 'middle@example.org' LINK-TEXT)" "middle-click of an address over two lines"

# Closing the window through the window manager (Alt+F4 in openbox) ends the program.
xdotool key alt+F4
app_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for app_ended
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || { echo "e2e: the program ended with status $status" >&2; exit 1; }
echo "e2e: closing the window ended the program"
