#!/usr/bin/env bash
# Where the real program's window opens on an X server under a window manager: its client area
# exactly the stored layout's size at the scale, its frame, title bar included, centred on the
# work area; where the window is wider or taller than the screen (QT_SCALE_FACTOR 3 and 4 on
# 1024 x 768), the frame's top-left corner on the work area. The frame is placed before it is
# mapped, so it never moves once it is on the screen. Also a real pointer click right of the
# link-text option's caption, which toggles the option: the anchor copied next has the
# placeholder as its link text.
#
# Usage: e2e_geometry.sh <path to quendrel> <window manager> <screen WxHxD> <scale>...
set -euo pipefail
export LC_ALL=C
program=$1 wm=$2 screen=$3
shift 3
scales=("$@")
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
. "$(dirname "$0")/../support/x_clipboard.sh"
session_need xev xprop xwininfo xclip

session_x "$screen"
session_wm "$wm"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# The events of the root's children (frames map and move there), from before the program starts.
events=$SESSION_DIR/xev.log
xev -root -event substructure -event property >"$events" 2>&1 &
session_track $!
# Set again until xev, once it listens, reports it.
events_seen() {
    xprop -root -f _QUENDREL_EVENTS_READY 8s -set _QUENDREL_EVENTS_READY yes &&
        grep -q _QUENDREL_EVENTS_READY "$events"
}
wait_for events_seen

# "left top width height" of client WINDOW on the screen.
client_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print x, y, w, h }'
}

# "left top width height" of the frame around client WINDOW, from the client's place on the
# screen and the frame extents that the window manager sets.
frame_of() {
    local x y width height left right top bottom
    read -r x y width height < <(client_of "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Every position other than its place at mapping that the frame with id FRAME was given after
# it was mapped, one a line. A window manager may configure the frame again where it is.
positions_after_map() {
    awk -v frame="$1" '
        /^MapNotify/ { kind = "map"; next }
        /^(ConfigureNotify|CreateNotify)/ { kind = "place"; next }
        /^[A-Z]/ { kind = ""; next }
        kind == "map" && $0 ~ "window " frame "," { mapped = 1 }
        kind == "place" && $0 ~ "window " frame "," {
            match($0, /\([-0-9]+,[-0-9]+\)/); at = substr($0, RSTART, RLENGTH)
            if (!mapped) placed = at; else if (at != placed) print at }
        { kind = "" }' "$events"
}

# Where the frame fits in one direction, its centre lies on the area's within 2 pixels (the
# logical grid of scale 3 alone is 3 pixels wide); where it does not, its near edge lies on the
# area's, within one logical pixel of SCALE.
check_axis() {
    local what=$1 start=$2 size=$3 area_start=$4 area_size=$5 scale=$6
    if ((size <= area_size)); then
        local off=$((2 * start + size - 2 * area_start - area_size))
        ((off >= -4 && off <= 4)) ||
            { echo "geometry: $what: frame at $start+$size, not centred on $area_start+$area_size" >&2; exit 1; }
    else
        ((start >= area_start && start < area_start + scale)) ||
            { echo "geometry: $what: frame at $start+$size, beyond the area's edge $area_start" >&2; exit 1; }
    fi
}

# The window manager's frame around client WINDOW: its ancestor that is a child of the root,
# however deep the manager nests the client.
frame_window_of() {
    local window=$1 parent root
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -id "$window" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ "$parent" != "$root" ]; do
        window=$parent
    done
    echo "$window"
}

# The whole frame lies on the screen.
check_on_screen() {
    local x=$2 y=$3 width=$4 height=$5
    ((x >= 0 && y >= 0 && x + width <= screen_w && y + height <= screen_h)) ||
        { echo "geometry: $1: frame ${width}x${height} at $x,$y, not all on the ${screen_w}x${screen_h} screen" >&2; exit 1; }
}

# The stored layout's client size, and the option's rectangle in it with a point right of the
# caption.
client_width=528 client_height=189
option_x=96 option_y=36 option_width=313 option_height=17
right_of_caption_x=$((option_x + option_width - 10)) option_middle_y=$((option_y + option_height / 2))
address='kim_2@mail-1.de'

for scale in "${scales[@]}"; do
    session_app QT_SCALE_FACTOR="$scale" "$program"
    # After the window is up: a manager's panel can shrink the work area once it is drawn.
    read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    # Encode and Copy by keyboard: once the anchor is on the clipboard, the window has long
    # been through its first show and paint.
    xdotool type --delay 10 "$address"
    xdotool key Return Return
    expect_clipboard "$(anchor "$address")" "Encode and Copy at scale $scale"
    if [ "$scale" = 1 ]; then
        xdotool mousemove --window "$session_window" "$right_of_caption_x" "$option_middle_y" click 1
        xdotool key alt+k
        expect_clipboard "$(anchor "$address" LINK-TEXT)" "a click right of the option's caption"
    fi

    read -r _ _ inner_w inner_h < <(client_of "$session_window")
    read -r x y width height < <(frame_of "$session_window")
    echo "geometry: $wm, scale $scale: client ${inner_w}x${inner_h}, frame ${width}x${height} at $x,$y on the area ${area_w}x${area_h} at $area_x,$area_y"
    expected_w=$((client_width * scale)) expected_h=$((client_height * scale))
    [ "$inner_w" = "$expected_w" ] && [ "$inner_h" = "$expected_h" ] ||
        { echo "geometry: scale $scale: client ${inner_w}x${inner_h}, not ${expected_w}x${expected_h}" >&2; exit 1; }
    if ((width <= area_w && height <= area_h)); then
        check_on_screen "scale $scale" "$x" "$y" "$width" "$height"
    fi
    frame=$(frame_window_of "$session_window")
    moves=$(positions_after_map "$frame" | tr '\n' ' ')
    [ -z "$moves" ] || { echo "geometry: scale $scale: the frame moved after it was mapped: $moves" >&2; exit 1; }
    check_axis "scale $scale, across" "$x" "$width" "$area_x" "$area_w" "$scale"
    check_axis "scale $scale, down" "$y" "$height" "$area_y" "$area_h" "$scale"
    kill "$session_app_pid"
    wait "$session_app_pid" 2>/dev/null || true
done
