#!/usr/bin/env bash
# Looks of the real program in a light and a dark colour scheme (qt6ct's "darker", from a
# settings folder of the test's own), at scale 1 and 2: the window grabbed from the X server
# after Encode, and the contrast of the credit line's words and of the glyphs' strokes measured
# from its pixels (shot_contrast.py). Leaves the screenshots in the output folder.
#
# Usage: e2e_darkscheme.sh <path to quendrel> <output folder> <glyph folder>
set -euo pipefail
export LC_ALL=C
program=$1
outdir=$2
glyphs=$3
mkdir -p "$outdir"
here=$(dirname "$0")
. "$here/../support/session.sh"
session_need import convert
[ -f /usr/share/qt6ct/colors/darker.conf ] ||
    { echo "darkscheme: qt6ct is missing (scripts/install-deps)" >&2; exit 1; }

mkdir -p "$SESSION_DIR/config/qt6ct"
cat >"$SESSION_DIR/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

# Wide enough for the window at scale 2.
session_x 1600x1000x24
session_wm

# Takes a fresh picture of WINDOW and measures it.
measured() {
    import -window "$1" "$2" 2>/dev/null &&
        "$here/shot_contrast.py" "$2" "$3" "$glyphs" "$4" >"$SESSION_DIR/measure" 2>&1
}

# Starts the program in SCHEME at SCALE, encodes an address and measures the window until
# the result area is drawn as it should be, or fails with the last measurement.
shoot() {
    local scheme=$1 scale=$2 shot="$outdir/scheme-$1-$2x.png"
    local settings=(QT_SCALE_FACTOR="$scale")
    [ "$scheme" = light ] || settings+=(QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$SESSION_DIR/config")
    session_app "${settings[@]}" "$program"
    local window=$session_window
    xdotool type --delay 10 'kim_2@mail-1.de'
    xdotool key Return
    if ! wait_for measured "$window" "$shot" "$scale" "$scheme"; then
        echo "darkscheme: $scheme at scale $scale:" >&2
        cat "$SESSION_DIR/measure" >&2
        exit 1
    fi
    sed "s/^/darkscheme: $scheme, scale $scale: /" "$SESSION_DIR/measure"
    kill "$session_app_pid"
    wait "$session_app_pid" 2>/dev/null || true
}

for scale in 1 2; do
    shoot light "$scale"
    shoot dark "$scale"
done
