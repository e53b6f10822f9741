#!/usr/bin/env bash
# Runs a program inside the pieces of a session it names, started for it and stopped after it.
#
# Usage: in_session.sh [x] [wm] [dbus] [a11y] -- <program> [arguments]
#   x     an X server of its own (DISPLAY)     wm    a window manager on it
#   dbus  a private session bus                a11y  the accessibility bus, Qt's accessibility on
set -euo pipefail
. "$(dirname "$0")/session.sh"

while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
    x) session_x ;;
    wm) session_wm ;;
    dbus) session_dbus ;;
    a11y) session_a11y ;;
    *) echo "in_session.sh: unknown piece '$1'" >&2; exit 2 ;;
    esac
    shift
done
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "usage: in_session.sh [x] [wm] [dbus] [a11y] -- <program> [arguments]" >&2; exit 2; }
"$@"
