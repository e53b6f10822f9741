#!/usr/bin/env bash
# Where the real program's window opens on an X server under openbox: its frame, title bar
# included, centred on the work area; where the window is wider or taller than the screen
# (QT_SCALE_FACTOR 3 and 4 on 1024 x 768), the frame's top-left corner on the work area. The
# frame is placed before it is mapped, so it never moves once it is on the screen. Also a real
# pointer click right of the link-text option's caption, which toggles the option: the anchor
# copied next has the placeholder as its link text.
#
# Usage: e2e_geometry.sh <path to quendrel>
set -euo pipefail
export LC_ALL=C
program=$1
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
. "$(dirname "$0")/../support/x_clipboard.sh"
session_need xev xprop xwininfo xclip

session_x 1024x768x24
session_wm
read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')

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

# "left top width height" of the frame around client WINDOW, from the client's place on the
# screen and the frame extents that openbox sets.
frame_of() {
    local x y width height left right top bottom
    read -r x y width height < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print x, y, w, h }')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Every position that the frame with id FRAME was given after it was mapped, one a line.
positions_after_map() {
    awk -v frame="$1" '
        /^MapNotify/ { kind = "map"; next }
        /^ConfigureNotify/ { kind = "configure"; next }
        /^[A-Z]/ { kind = ""; next }
        kind == "map" && $0 ~ "window " frame "," { mapped = 1 }
        kind == "configure" && mapped && $0 ~ "window " frame "," {
            match($0, /\([-0-9]+,[-0-9]+\)/); print substr($0, RSTART, RLENGTH) }
        { kind = "" }' "$events"
}

# Where the frame fits in one direction, its centre lies on the area's within a pixel; where
# it does not, its near edge lies on the area's, within one logical pixel of SCALE.
check_axis() {
    local what=$1 start=$2 size=$3 area_start=$4 area_size=$5 scale=$6
    if ((size <= area_size)); then
        local off=$((2 * start + size - 2 * area_start - area_size))
        ((off >= -2 && off <= 2)) ||
            { echo "geometry: $what: frame at $start+$size, not centred on $area_start+$area_size" >&2; exit 1; }
    else
        ((start >= area_start && start < area_start + scale)) ||
            { echo "geometry: $what: frame at $start+$size, beyond the area's edge $area_start" >&2; exit 1; }
    fi
}

# The option's rectangle in the stored layout, and a point in it right of the caption.
option_x=96 option_y=36 option_width=313 option_height=17
right_of_caption_x=$((option_x + option_width - 10)) option_middle_y=$((option_y + option_height / 2))
address='kim_2@mail-1.de'

for scale in 1 3 4; do
    session_app QT_SCALE_FACTOR="$scale" "$program"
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

    read -r x y width height < <(frame_of "$session_window")
    echo "geometry: scale $scale: frame ${width}x${height} at $x,$y on the area ${area_w}x${area_h} at $area_x,$area_y"
    frame=$(xwininfo -id "$session_window" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    moves=$(positions_after_map "$frame" | tr '\n' ' ')
    [ -z "$moves" ] || { echo "geometry: scale $scale: the frame moved after it was mapped: $moves" >&2; exit 1; }
    check_axis "scale $scale, across" "$x" "$width" "$area_x" "$area_w" "$scale"
    check_axis "scale $scale, down" "$y" "$height" "$area_y" "$area_h" "$scale"
    kill "$session_app_pid"
    wait "$session_app_pid" 2>/dev/null || true
done
