#!/usr/bin/env bash
# Runs a test program the way a screen reader's session runs the tool: on an X server of its
# own, with a session bus and the accessibility bus on it, Qt's accessibility switched on.
#
# Usage: with_accessibility_bus.sh <test program> [arguments]
set -euo pipefail

if [ -z "${QUENDREL_A11Y_SESSION:-}" ]; then
    for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps)" >&2; exit 1; }
    done
    exec env QUENDREL_A11Y_SESSION=1 dbus-run-session -- "$0" "$@"
fi

pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

xvfb_log=$(mktemp)
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$xvfb_log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
read -r -t 20 display <&"$display_fd"
export DISPLAY=":$display"

# Under a loaded machine the server may not take clients the moment it names its display.
deadline=$((SECONDS + 20))
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    if ! kill -0 "$xvfb" 2>/dev/null || ((SECONDS >= deadline)); then
        echo "Xvfb on $DISPLAY does not answer:" >&2
        cat "$xvfb_log" >&2
        exit 1
    fi
    sleep 0.05
done
rm -f "$xvfb_log"

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
