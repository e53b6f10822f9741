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
for tool in Xvfb openbox xdotool xclip import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

workdir=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# Runs "$@" until it succeeds, for at most 20 seconds.
wait_for() {
    local deadline=$((SECONDS + 20))
    until "$@"; do
        ((SECONDS < deadline)) || { echo "e2e: timed out waiting for: $*" >&2; return 1; }
        sleep 0.05
    done
}

# Decimal character references of every character, written out here independently.
references() {
    local text=$1 out='' i
    for ((i = 0; i < ${#text}; i++)); do
        printf -v out '%s&#%d;' "$out" "'${text:i:1}"
    done
    printf '%s' "$out"
}

anchor() {
    local encoded
    encoded=$(references "$1")
    printf '<A HREF="%s%s">%s</A>' "$(references mailto:)" "$encoded" "${2:-$encoded}"
}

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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$workdir/display" \
    >"$workdir/xvfb.log" 2>&1 &
pids+=($!)
wait_for test -s "$workdir/display"
export DISPLAY=":$(head -n1 "$workdir/display")"

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
pids+=($!)
window_manager_ready() { xdotool get_num_desktops >/dev/null 2>&1; }
wait_for window_manager_ready

QT_QPA_PLATFORM=xcb "$program" >"$workdir/quendrel.log" 2>&1 &
app=$!
pids+=("$app")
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
