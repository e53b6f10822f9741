#!/usr/bin/env bash
# Runs a test program the way a screen reader's session runs the tool: on an X server of its
# own, with a session bus and the accessibility bus on it, Qt's accessibility switched on.
#
# Usage: with_accessibility_bus.sh <test program> [arguments]
set -euo pipefail

if [ -z "${QUENDREL_A11Y_SESSION:-}" ]; then
    for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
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

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 display <&"$display_fd"
export DISPLAY=":$display"

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
